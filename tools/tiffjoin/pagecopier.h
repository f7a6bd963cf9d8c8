#pragma once

#include <tiffio.h>

#include <cstdint>
#include <vector>

// Copies one directory (page) of an input TIFF into the output as a new directory.
// Its buffers are reused from page to page, so memory does not grow with the page count.
class PageCopier
{
public:
    // Upper bound of the bytes the current directory of `in` adds to the output.
    static uint64_t estimateBytes(TIFF *in);

    // Copies the current directory of `in` and writes it as page `index` of `total`.
    // Throws JoinError.
    void copy(TIFF *in, TIFF *out, uint64_t inputSize, uint32_t index, uint32_t total);

private:
    std::vector<unsigned char> m_chunk;
    std::vector<uint32_t> m_raster;
};
