#pragma once

#include <cstddef>

// What outputtemporaries.cpp needs of the platform: `size` bytes from its entropy source;
// false when it has none.
bool fillRandom(unsigned char *random, size_t size);
