#include "barwidget.h"

#include <QAccessible>

BarWidget::BarWidget(QWidget *parent)
    : QProgressBar(parent)
    , m_text(QStringLiteral("Progress Bar"))
{
    setObjectName(QStringLiteral("ProgressBar1"));
    setRange(0, 100);
    QProgressBar::setValue(0);
    setTextVisible(true);
    setAlignment(Qt::AlignCenter);
    setAccessibleDescription(m_text);
}

void BarWidget::setValue(int value)
{
    // The creeping bar of the last document may ask for more than 100: it stays full.
    QProgressBar::setValue(std::clamp(value, 0, 100));
}

void BarWidget::setText(const QString &text)
{
    m_text = text;
    // A screen reader hears what the bar shows, and is told when it changes.
    setAccessibleDescription(text);
    QAccessibleEvent changed(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&changed);
    update();
}
