#pragma once

#include <QString>

// The bar a conversion shows its progress on: a value from 0 to 100 and a text drawn on it.
class ProgressBar
{
public:
    virtual ~ProgressBar() = default;
    virtual int value() const = 0;
    virtual void setValue(int value) = 0;
    virtual QString text() const = 0;
    virtual void setText(const QString &text) = 0;
};
