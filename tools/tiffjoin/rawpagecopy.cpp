/*
 * Moves a page's compressed strips or tiles into the output byte for byte when its compression
 * allows this, and sums their sizes for the output estimate. copyRawData expects the output
 * directory to carry the layout tags already, because its chunk count must match the input's.
 */
#include "rawpagecopy.h"

#include "joinerror.h"
#include "outputsize.h"
#include "tifffileio.h"

#include <string>

namespace {

uint32_t chunkCount(TIFF *tif)
{
    return TIFFIsTiled(tif) ? TIFFNumberOfTiles(tif) : TIFFNumberOfStrips(tif);
}

} // namespace

bool canCopyRaw(TIFF *in)
{
    uint16_t compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(in, TIFFTAG_COMPRESSION, &compression);
    // Schemes whose data depend on nothing but the tags we copy. Old-style JPEG keeps its
    // stream outside the strips (libtiff refuses raw access), LERC needs its parameter
    // tag, and unknown schemes may need anything: those pages get decoded instead.
    switch (compression) {
    case COMPRESSION_NONE:
    case COMPRESSION_CCITTRLE:
    case COMPRESSION_CCITTRLEW:
    case COMPRESSION_CCITTFAX3:
    case COMPRESSION_CCITTFAX4:
    case COMPRESSION_LZW:
    case COMPRESSION_JPEG:
    case COMPRESSION_PACKBITS:
    case COMPRESSION_ADOBE_DEFLATE:
    case COMPRESSION_DEFLATE:
    case COMPRESSION_LZMA:
    case COMPRESSION_ZSTD:
    case COMPRESSION_WEBP:
        return true;
    default:
        return false;
    }
}

uint64_t rawDataBytes(TIFF *in)
{
    uint64_t sum = 0;
    const uint32_t count = chunkCount(in);
    for (uint32_t i = 0; i < count; ++i)
        sum = addSaturated(sum, TIFFGetStrileByteCount(in, i));
    return sum;
}

void copyRawData(TIFF *in, TIFF *out, uint64_t inputSize, std::vector<unsigned char> &chunk)
{
    const bool tiled = TIFFIsTiled(in);
    const char *what = tiled ? "tile" : "strip";
    const uint32_t count = chunkCount(in);
    if (count != chunkCount(out))
        throw JoinError("unexpected strip layout");

    for (uint32_t i = 0; i < count; ++i) {
        const uint64_t size = TIFFGetStrileByteCount(in, i);
        // A count of zero, or one larger than the whole input file, is rejected before the buffer
        // grows: a strip that claims 5 GB in a 1 GB file stops here.
        if (size == 0 || size > inputSize)
            throw JoinError(std::string("invalid byte count of ") + what + " " + std::to_string(i));
        // The buffer only grows, so after a page it is as large as the page's largest chunk, and
        // later pages reuse it.
        if (chunk.size() < size)
            chunk.resize(size);

        const tmsize_t want = tmsize_t(size);
        const tmsize_t got = tiled ? TIFFReadRawTile(in, i, chunk.data(), want)
                                   : TIFFReadRawStrip(in, i, chunk.data(), want);
        // A short read is an error, never a partial copy.
        if (got != want)
            throw JoinError(std::string("cannot read ") + what + " " + std::to_string(i));

        const tmsize_t put = tiled ? TIFFWriteRawTile(out, i, chunk.data(), got)
                                   : TIFFWriteRawStrip(out, i, chunk.data(), got);
        if (put != got)
            throw writeFailure(out);
    }
}
