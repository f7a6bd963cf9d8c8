#include "barwidget.h"

BarWidget::BarWidget(QWidget *parent)
    : QProgressBar(parent)
    , m_text(QStringLiteral("Progress Bar"))
{
    setObjectName(QStringLiteral("ProgressBar1"));
    setRange(0, 100);
    QProgressBar::setValue(0);
    setTextVisible(true);
    setAlignment(Qt::AlignCenter);
}

void BarWidget::setValue(int value)
{
    // The creeping bar of the last document may ask for more than 100: it stays full.
    QProgressBar::setValue(std::clamp(value, 0, 100));
}

void BarWidget::setText(const QString &text)
{
    m_text = text;
    update();
}
