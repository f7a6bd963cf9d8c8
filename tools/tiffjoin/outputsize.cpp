/*
 * Decides when the joined output must be BigTIFF and adds sizes without wrapping around.
 */
#include "outputsize.h"

#include <limits>

bool needsBigTiff(uint64_t payloadBytes)
{
    return payloadBytes > kClassicTiffLimit - kBigTiffMargin;
}

uint64_t addSaturated(uint64_t a, uint64_t b)
{
    const uint64_t max = std::numeric_limits<uint64_t>::max();
    return a > max - b ? max : a + b;
}
