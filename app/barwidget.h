#pragma once

#include "progressbar.h"

#include <QProgressBar>

// ProgressBar1: a bar that draws the text it is given, word for word (no %-placeholders).
class BarWidget : public QProgressBar, public ProgressBar
{
    Q_OBJECT

public:
    explicit BarWidget(QWidget *parent = nullptr);

    int value() const override { return QProgressBar::value(); }
    void setValue(int value) override;
    QString text() const override { return m_text; }
    void setText(const QString &text) override;

private:
    QString m_text;
};
