/*
 * Re-encodes a TIFF page whose compressed data cannot be copied as it is. libtiff's RGBA reader
 * decodes it band by band, and each band is written as one LZW strip of 8-bit gray, RGB or RGBA.
 * The caller owns the raster and strip buffers, so they can be reused from page to page.
 */
#include "decodedpagecopy.h"

#include "joinerror.h"
#include "tifffileio.h"
#include "tiffhandle.h"

#include <algorithm>
#include <string>

namespace {

// Ends the RGBA reader on every way out, the exceptions thrown mid-copy included, but only once
// Begin has succeeded.
struct RgbaImage
{
    TIFFRGBAImage img{};
    bool begun = false;
    ~RgbaImage()
    {
        if (begun)
            TIFFRGBAImageEnd(&img);
    }
};

// Rows decoded per step: one input strip or row of tiles, so each is decoded once.
uint32_t bandRows(TIFF *in, uint32_t height)
{
    uint32_t rows = 0;
    if (TIFFIsTiled(in))
        TIFFGetField(in, TIFFTAG_TILELENGTH, &rows);
    else
        TIFFGetFieldDefaulted(in, TIFFTAG_ROWSPERSTRIP, &rows);
    // Keeps a band between one row and the page height: a tag read as 0 becomes 1, so the loop
    // still advances, and a strip size above the height, say 4294967295 on a 100-row page, becomes
    // 100.
    return std::clamp<uint32_t>(rows, 1, std::max<uint32_t>(height, 1));
}

int outputChannels(const TIFFRGBAImage &img)
{
    // Only one-sample gray pages stay gray; gray with alpha or any other photometric comes out as
    // RGB, or RGBA when the reader reports alpha.
    const bool gray = (img.photometric == PHOTOMETRIC_MINISBLACK || img.photometric == PHOTOMETRIC_MINISWHITE)
        && img.samplesperpixel == 1;
    if (gray)
        return 1;
    return img.alpha ? 4 : 3;
}

} // namespace

uint64_t decodedDataBound(TIFF *in)
{
    // Dimensions missing from the page stay 0, leaving the bound at 4096. For 1000 by 1000 pixels:
    // 1000*1000*4*3/2 + 4096 = 6,004,096 bytes.
    uint32_t width = 0, height = 0;
    TIFFGetField(in, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(in, TIFFTAG_IMAGELENGTH, &height);
    // At most 4 bytes a pixel; LZW's 12-bit codes can grow data by half.
    return uint64_t(width) * height * 4 * 3 / 2 + 4096;
}

void copyDecoded(TIFF *in, TIFF *out, std::vector<uint32_t> &raster, std::vector<unsigned char> &strip)
{
    char message[1024] = {};
    RgbaImage rgba;
    if (!TIFFRGBAImageOK(in, message) || !TIFFRGBAImageBegin(&rgba.img, in, 0, message))
        throw JoinError(std::string("cannot decode the page: ") + message);
    rgba.begun = true;
    TIFFRGBAImage &img = rgba.img;
    // Rows in stored order: the page keeps its Orientation tag.
    img.req_orientation = img.orientation;

    const uint32_t width = img.width;
    const uint32_t height = img.height;
    const int channels = outputChannels(img);
    const uint32_t band = bandRows(in, height);

    setField(out, TIFFTAG_COMPRESSION, uint16_t(COMPRESSION_LZW));
    setField(out, TIFFTAG_BITSPERSAMPLE, uint16_t(8));
    setField(out, TIFFTAG_SAMPLESPERPIXEL, uint16_t(channels));
    setField(out, TIFFTAG_PLANARCONFIG, uint16_t(PLANARCONFIG_CONTIG));
    setField(out, TIFFTAG_PHOTOMETRIC, uint16_t(channels == 1 ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB));
    setField(out, TIFFTAG_PREDICTOR, uint16_t(PREDICTOR_HORIZONTAL));
    // One strip per band, so the loop's strip index is row / band.
    setField(out, TIFFTAG_ROWSPERSTRIP, band);
    if (channels == 4) {
        // The RGBA reader hands out premultiplied colour.
        uint16_t alphaType = EXTRASAMPLE_ASSOCALPHA;
        setField(out, TIFFTAG_EXTRASAMPLES, uint16_t(1), &alphaType);
    }

    // The raster holds one band of packed pixels from the reader; the strip holds the same band
    // split into channels.
    raster.resize(size_t(width) * band);
    strip.resize(size_t(width) * band * size_t(channels));

    // For 100 rows and bands of 32: strips 0 to 3 start at rows 0, 32, 64 and 96, and the last
    // holds only 4 rows.
    for (uint32_t row = 0, index = 0; row < height; row += band, ++index) {
        const uint32_t rows = std::min(band, height - row);
        img.row_offset = int(row);
        img.col_offset = 0;
        if (!TIFFRGBAImageGet(&img, raster.data(), width, rows))
            throw JoinError("cannot decode rows from " + std::to_string(row));

        unsigned char *dst = strip.data();
        const size_t pixels = size_t(width) * rows;
        for (size_t i = 0; i < pixels; ++i) {
            const uint32_t p = raster[i];
            *dst++ = static_cast<unsigned char>(TIFFGetR(p));
            // A gray page keeps only the red byte of each decoded pixel.
            if (channels == 1)
                continue;
            *dst++ = static_cast<unsigned char>(TIFFGetG(p));
            *dst++ = static_cast<unsigned char>(TIFFGetB(p));
            if (channels == 4)
                *dst++ = static_cast<unsigned char>(TIFFGetA(p));
        }
        const tmsize_t bytes = tmsize_t(pixels) * channels;
        // A short write is thrown through writeFailure, so the message names the output rather
        // than the page.
        if (TIFFWriteEncodedStrip(out, index, strip.data(), bytes) != bytes)
            throw writeFailure(out);
    }
}
