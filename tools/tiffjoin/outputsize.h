#pragma once

#include <cstdint>

// Classic TIFF addresses its file with 32-bit offsets.
inline constexpr uint64_t kClassicTiffLimit = uint64_t(1) << 32;
// Headroom for what the payload estimate does not count exactly (header, alignment).
inline constexpr uint64_t kBigTiffMargin = uint64_t(64) << 20;

// True when an output carrying payloadBytes has to be written as BigTIFF.
bool needsBigTiff(uint64_t payloadBytes);

// a + b, stuck at the maximum instead of wrapping, for sums of sizes read from files.
uint64_t addSaturated(uint64_t a, uint64_t b);
