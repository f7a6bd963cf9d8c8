#pragma once

#include "pagestamp.h"
#include "stampnumbering.h"

#include <functional>
#include <optional>

// A stamp with the numbers a test gives it: on once `firstNumber` is set.
struct NumberedStamp : PageStamp
{
    std::function<std::optional<qint64>(int document)> firstNumber;

    PageStamp value() const
    {
        PageStamp stamp = *this;
        stamp.on = bool(firstNumber);
        return stamp;
    }
};

// The run's numbering from a test's stamp.
class NumberingOf : public StampNumbering
{
public:
    explicit NumberingOf(const NumberedStamp &stamp)
        : m_stamp(stamp)
    {
    }
    std::optional<qint64> firstNumber(int document) override
    {
        return m_stamp.firstNumber ? m_stamp.firstNumber(document) : std::nullopt;
    }

private:
    const NumberedStamp &m_stamp;
};
