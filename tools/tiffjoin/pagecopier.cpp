/*
 * Copies one page into the output, either by moving its compressed strips or tiles unchanged or by
 * decoding it. It also estimates the bytes that the page will add.
 */
#include "pagecopier.h"

#include "decodedpagecopy.h"
#include "joinerror.h"
#include "outputsize.h"
#include "pagetags.h"
#include "rawpagecopy.h"
#include "tifffileio.h"

namespace {

// Room for the directory entries and small tag arrays of one page.
constexpr uint64_t kDirectoryBytes = 4096;

uint64_t blobBytes(TIFF *in, uint32_t tag)
{
    uint32_t count = 0;
    void *data = nullptr;
    return TIFFGetField(in, tag, &count, &data) ? count : 0;
}

} // namespace

uint64_t PageCopier::estimateBytes(TIFF *in)
{
    const uint64_t chunks = TIFFIsTiled(in) ? TIFFNumberOfTiles(in) : TIFFNumberOfStrips(in);
    // Offsets and byte counts take 8 bytes each in BigTIFF.
    uint64_t bytes = kDirectoryBytes + chunks * 16 + blobBytes(in, TIFFTAG_ICCPROFILE);
    if (!canCopyRaw(in))
        return addSaturated(bytes, decodedDataBound(in));

    uint16_t bitsPerSample = 1;
    uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
    // A colormap holds three 16-bit entries for each possible value: 8 bits per sample give 3 × 2
    // × 256 = 1536 bytes. The limit of 16 keeps the shift in range.
    if (TIFFGetField(in, TIFFTAG_COLORMAP, &red, &green, &blue)
        && TIFFGetFieldDefaulted(in, TIFFTAG_BITSPERSAMPLE, &bitsPerSample) && bitsPerSample <= 16)
        bytes += 3 * 2 * (uint64_t(1) << bitsPerSample);
    bytes += blobBytes(in, TIFFTAG_JPEGTABLES);
    return addSaturated(bytes, rawDataBytes(in));
}

void PageCopier::copy(TIFF *in, TIFF *out, uint64_t inputSize, uint32_t index, uint32_t total)
{
    copyDescriptiveTags(in, out);
    setPagePosition(out, index, total);
    if (canCopyRaw(in)) {
        // The layout tags must be set first, because copyRawData compares the output's strip or
        // tile count with the input's.
        copyLayoutTags(in, out);
        copyRawData(in, out, inputSize, m_chunk);
    } else {
        copyDecoded(in, out, m_raster, m_chunk);
    }
    if (!TIFFWriteDirectory(out))
        throw writeFailure(out);
}
