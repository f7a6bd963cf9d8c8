/*
 * Pure arithmetic for the bar shown while an outside program runs: the poll count, start value and
 * optional document count give the bar's value and text, with no state kept between calls.
 */
#include "creep.h"

#include <cmath>

// Rounds to the nearest integer, halves to even, as the bar's arithmetic always has.
static int roundHalfEven(double value)
{
    return static_cast<int>(std::nearbyint(value));
}

Creep ComputeCreep(int start, std::optional<int> count)
{
    Creep creep;
    if (count && *count != 0) {
        // A count of zero is taken as none. Example: start 20 and count 4 give step round(2.5) = 2
        // and cap round(43) = 43.
        creep.step = roundHalfEven(100.0 / *count / 10.0);
        creep.cap = roundHalfEven(100.0 / *count + start - creep.step);
    } else {
        creep.step = roundHalfEven((100.0 - start) / 10.0);
        creep.cap = 100 - creep.step;
    }
    return creep;
}

std::optional<int> CreepValue(int polls, int start, std::optional<int> count)
{
    // Moves at poll 50 and every 150th poll after it; with that example, poll 200 gives 22.
    if (polls < 50 || (polls - 50) % 150 != 0)
        return std::nullopt;
    const Creep creep = ComputeCreep(start, count);
    const double value = (polls - 50) / 150.0 * creep.step + start;
    return value >= creep.cap ? creep.cap : static_cast<int>(value);
}

int NormalizeWindowStyle(std::optional<int> style)
{
    return style && *style >= 0 && *style <= 6 ? *style : 6;
}

std::optional<QString> WaitText(const QString &progressText, int polls)
{
    if (polls < 50)
        return std::nullopt;
    return progressText + (progressText.isEmpty() ? QString() : QStringLiteral(", ")) + QStringLiteral("Please wait.. ")
           + QString::number(polls - 50);
}
