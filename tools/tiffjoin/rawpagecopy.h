#pragma once

#include <tiffio.h>

#include <cstdint>
#include <vector>

// True when the current directory's compressed strips or tiles can be moved into another
// file as they are, given the tags copyLayoutTags() copies.
bool canCopyRaw(TIFF *in);

// Sum of the compressed strip or tile sizes of the current directory.
uint64_t rawDataBytes(TIFF *in);

// Copies every strip or tile of the current directory without decoding it, one at a
// time through `chunk`. `inputSize` bounds the byte counts a damaged file may claim.
void copyRawData(TIFF *in, TIFF *out, uint64_t inputSize, std::vector<unsigned char> &chunk);
