#pragma once

#include <tiffio.h>

#include <cstdint>
#include <vector>

// Upper bound of the bytes copyDecoded() writes for the current directory.
uint64_t decodedDataBound(TIFF *in);

// For pages whose compressed data cannot be moved as they are: decodes the current
// directory through libtiff's RGBA reader, one strip (or row of tiles) at a time, and
// writes it as 8-bit gray, RGB or RGBA with LZW. Writes the layout tags itself.
void copyDecoded(TIFF *in, TIFF *out, std::vector<uint32_t> &raster, std::vector<unsigned char> &strip);
