/*
 * Writes the TIFF inputs for the tiffjoin tests and gives what they should decode to. Every pixel
 * is computed from the page's seed and coordinates, so expectedSamples rebuilds the same bytes
 * without reading a file. writeTiff puts each page through setLayout, writePixels and
 * TIFFWriteDirectory in that order, since tags must be set before data. Old-style JPEG pages go
 * instead through writeOldJpeg, which has libtiff encode a JPEG stream and then wraps it with
 * handmadeTiff; writeTruncatedTiff also builds its file by hand.
 */
#include "tifffixtures.h"

#include "handmadetiff.h"

#include <QFile>

#include <tiffio.h>

#include <memory>

namespace {

// TIFF tile sides must be multiples of 16, so this is the smallest allowed.
constexpr uint32_t kTileSize = 16;

// Lets a unique_ptr close the handle, so every early return closes the file.
struct Closer
{
    void operator()(TIFF *tif) const { TIFFClose(tif); }
};
using Tiff = std::unique_ptr<TIFF, Closer>;

Tiff openTiff(const QString &path, const char *mode)
{
#ifdef Q_OS_WIN // any name, not only those of the ANSI code page
    return Tiff(TIFFOpenW(reinterpret_cast<const wchar_t *>(path.utf16()), mode));
#else
    return Tiff(TIFFOpen(QFile::encodeName(path).constData(), mode));
#endif
}

// RGB kinds have 3 samples, RGBA 4; gray, bilevel, palette and old-style JPEG gray have 1.
int samplesPerPixel(PageKind kind)
{
    switch (kind) {
    case PageKind::RgbLzw:
    case PageKind::RgbTiledDeflate:
    case PageKind::RgbJpeg:
    case PageKind::OldJpegRgb:
        return 3;
    case PageKind::RgbaLzw:
        return 4;
    default:
        return 1;
    }
}

bool isBilevel(PageKind kind)
{
    return kind == PageKind::BilevelG4 || kind == PageKind::BilevelG4LsbFirst;
}

uint8_t sample(const TestPage &page, int x, int y, int c)
{
    // With seed 2, pixel (1, 0), channel 0 gives 1 * 5 + 0 * 9 + 0 + 74 = 79.
    return uint8_t((x * (3 + page.seed % 5) + y * (7 + page.seed % 3) + c * 61 + page.seed * 37) & 0xFF);
}

QByteArray pixelRow(const TestPage &page, int y)
{
    if (isBilevel(page.kind)) {
        // Bilevel rows pack 8 pixels per byte, first pixel in the high bit, rounded up: a width of
        // 20 takes 3 bytes.
        QByteArray row((page.width + 7) / 8, '\0');
        for (int x = 0; x < page.width; ++x) {
            // A set bit is black under the min-is-white photometric setLayout gives these pages;
            // the stripes shift with the row and the seed.
            if ((x / (2 + page.seed % 3) + y / 3 + page.seed) % 3 == 0)
                row[x / 8] = char(uchar(row[x / 8]) | (0x80 >> (x % 8)));
        }
        return row;
    }
    const int spp = samplesPerPixel(page.kind);
    // One byte per sample, the samples of each pixel side by side.
    QByteArray row(page.width * spp, '\0');
    for (int x = 0; x < page.width; ++x) {
        for (int c = 0; c < spp; ++c)
            row[x * spp + c] = char(sample(page, x, y, c));
    }
    return row;
}

QByteArray tileBytes(const TestPage &page, uint32_t x0, uint32_t y0)
{
    const int spp = samplesPerPixel(page.kind);
    // Tiles are always full 16 x 16; pixels past the image edge stay zero, so with a width of 20
    // the second tile column fills only x 16 to 19.
    QByteArray tile(kTileSize * kTileSize * spp, '\0');
    for (uint32_t y = 0; y < kTileSize; ++y) {
        for (uint32_t x = 0; x < kTileSize; ++x) {
            if (int(x0 + x) >= page.width || int(y0 + y) >= page.height)
                continue;
            for (int c = 0; c < spp; ++c)
                tile[(y * kTileSize + x) * spp + c] = char(sample(page, int(x0 + x), int(y0 + y), c));
        }
    }
    return tile;
}

bool setLayout(TIFF *tif, const TestPage &page)
{
    // Tags common to every kind; the first failing TIFFSetField stops the chain.
    bool ok = TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(page.width))
        && TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(page.height))
        && TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH)
        && TIFFSetField(tif, TIFFTAG_XRESOLUTION, double(page.dpi))
        && TIFFSetField(tif, TIFFTAG_YRESOLUTION, double(page.dpi))
        && TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG)
        && TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, samplesPerPixel(page.kind))
        && TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, isBilevel(page.kind) ? 1 : 8);
    if (!ok)
        return false;

    // Each kind sets its compression, photometric and strip or tile layout; old-style JPEG kinds
    // return false because this path never writes them.
    switch (page.kind) {
    case PageKind::RgbLzw:
        return TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW)
            && TIFFSetField(tif, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL)
            && TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB)
            && TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 8);
    case PageKind::GrayUncompressed:
        return TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_NONE)
            && TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK)
            && TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 5);
    case PageKind::RgbTiledDeflate:
        return TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE)
            && TIFFSetField(tif, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL)
            && TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB)
            && TIFFSetField(tif, TIFFTAG_TILEWIDTH, kTileSize)
            && TIFFSetField(tif, TIFFTAG_TILELENGTH, kTileSize);
    case PageKind::BilevelG4:
    case PageKind::BilevelG4LsbFirst:
        return TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4)
            && TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE)
            && TIFFSetField(tif, TIFFTAG_FILLORDER,
                            page.kind == PageKind::BilevelG4 ? FILLORDER_MSB2LSB : FILLORDER_LSB2MSB)
            && TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, uint32_t(page.height));
    case PageKind::Palette: {
        QList<uint16_t> red(256), green(256), blue(256);
        for (int i = 0; i < 256; ++i) {
            // Colour map entries are 16-bit: multiplying by 257 spreads 0..255 over 0..65535, as
            // 255 * 257 = 65535.
            red[i] = uint16_t(i * 257);
            green[i] = uint16_t((255 - i) * 257);
            blue[i] = uint16_t(((i * 7 + page.seed) % 256) * 257);
        }
        return TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW)
            && TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_PALETTE)
            && TIFFSetField(tif, TIFFTAG_COLORMAP, red.data(), green.data(), blue.data())
            && TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 16);
    }
    case PageKind::RgbJpeg:
        // The RGB colour mode has libtiff take RGB scanlines and convert them to YCbCr itself.
        return TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_JPEG)
            && TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_YCBCR)
            && TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB)
            && TIFFSetField(tif, TIFFTAG_JPEGQUALITY, 80)
            && TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 16);
    case PageKind::RgbaLzw: {
        // The extra sample is declared as unassociated alpha.
        uint16_t alpha = EXTRASAMPLE_UNASSALPHA;
        return TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW)
            && TIFFSetField(tif, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL)
            && TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB)
            && TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, &alpha)
            && TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 8);
    }
    case PageKind::OldJpegRgb:
    case PageKind::OldJpegGray:
        break;
    }
    return false;
}

bool writePixels(TIFF *tif, const TestPage &page)
{
    // Tiles are written row of tiles by row, each addressed by its top-left pixel.
    if (page.kind == PageKind::RgbTiledDeflate) {
        for (uint32_t y = 0; y < uint32_t(page.height); y += kTileSize) {
            for (uint32_t x = 0; x < uint32_t(page.width); x += kTileSize) {
                QByteArray tile = tileBytes(page, x, y);
                if (TIFFWriteTile(tif, tile.data(), x, y, 0, 0) < 0)
                    return false;
            }
        }
        return true;
    }
    // Rows go in ascending order, as libtiff's scanline writing needs for compressed strips.
    for (int y = 0; y < page.height; ++y) {
        QByteArray row = pixelRow(page, y);
        if (TIFFWriteScanline(tif, row.data(), uint32_t(y), 0) < 0)
            return false;
    }
    return true;
}

// libtiff writes the JPEG stream: a one-strip JPEG-in-TIFF without shared tables holds a
// complete stream in its strip, which the old-style file then points at.
bool writeOldJpeg(const QString &path, const TestPage &page, QString *error)
{
    const bool gray = page.kind == PageKind::OldJpegGray;
    // The scratch file sits next to the output, under a name derived from it.
    const QString scratch = path + ".jpeg-source.tif";
    {
        // The inner scope closes the scratch file, writing it out, before it is reopened for
        // reading.
        Tiff tif = openTiff(scratch, "w");
        const int spp = gray ? 1 : 3;
        bool ok = tif && TIFFSetField(tif.get(), TIFFTAG_IMAGEWIDTH, uint32_t(page.width))
            && TIFFSetField(tif.get(), TIFFTAG_IMAGELENGTH, uint32_t(page.height))
            && TIFFSetField(tif.get(), TIFFTAG_BITSPERSAMPLE, 8)
            && TIFFSetField(tif.get(), TIFFTAG_SAMPLESPERPIXEL, spp)
            && TIFFSetField(tif.get(), TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG)
            && TIFFSetField(tif.get(), TIFFTAG_COMPRESSION, COMPRESSION_JPEG)
            && TIFFSetField(tif.get(), TIFFTAG_PHOTOMETRIC, gray ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_YCBCR)
            && (gray || TIFFSetField(tif.get(), TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB))
            && TIFFSetField(tif.get(), TIFFTAG_JPEGTABLESMODE, 0)
            && TIFFSetField(tif.get(), TIFFTAG_ROWSPERSTRIP, uint32_t(page.height));
        // Taking the pixels of the gray or RGB lossless kind gives rows with the same sample count
        // as the JPEG source.
        TestPage source = page;
        source.kind = gray ? PageKind::GrayUncompressed : PageKind::RgbLzw;
        if (!ok || !writePixels(tif.get(), source)) {
            *error = "cannot write the JPEG source";
            return false;
        }
    }
    QByteArray stream;
    {
        Tiff tif = openTiff(scratch, "r");
        // A file that does not open leaves the stream empty, and the check below then fails before
        // any read.
        stream.resize(tif ? qsizetype(TIFFGetStrileByteCount(tif.get(), 0)) : 0);
        // The read must return the whole strip, or the stream would be cut short.
        if (stream.isEmpty() || TIFFReadRawStrip(tif.get(), 0, stream.data(), stream.size()) != stream.size()) {
            *error = "cannot read the JPEG source";
            return false;
        }
    }
    // The scratch file is removed only on success; the failure paths above leave it behind.
    QFile::remove(scratch);

    const uint32_t len = uint32_t(stream.size());
    const uint32_t dpi = uint32_t(page.dpi);
    // Entries are in tag order as handmadeTiff needs; the strip offset and the
    // JPEGInterchangeFormat both point at the start of the stream, and both lengths are its size.
    QList<HandmadeEntry> entries = {
        {256, 4, {uint32_t(page.width)}},
        {257, 4, {uint32_t(page.height)}},
        {258, 3, gray ? QList<uint32_t>{8} : QList<uint32_t>{8, 8, 8}},
        {259, 3, {COMPRESSION_OJPEG}},
        {262, 3, {uint32_t(gray ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_YCBCR)}},
        {273, 4, {0}, true},
        {277, 3, {gray ? 1u : 3u}},
        {278, 4, {uint32_t(page.height)}},
        {279, 4, {len}},
        {282, 5, {dpi, 1}},
        {283, 5, {dpi, 1}},
        {296, 3, {RESUNIT_INCH}},
        {512, 3, {1}},       // JPEGProc: baseline
        {513, 4, {0}, true}, // JPEGInterchangeFormat
        {514, 4, {len}},
    };
    // Subsampling goes last, keeping the tags sorted, and only the YCbCr page has it.
    if (!gray)
        entries.append({530, 3, {2, 2}}); // YCbCrSubSampling
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(handmadeTiff(entries, stream)) < 0) {
        *error = "cannot write " + path;
        return false;
    }
    return true;
}

} // namespace

bool isLossless(PageKind kind)
{
    // Only the JPEG kinds lose detail when encoded.
    return kind != PageKind::RgbJpeg && kind != PageKind::OldJpegRgb && kind != PageKind::OldJpegGray;
}

bool isCopiedRaw(PageKind kind)
{
    return kind != PageKind::OldJpegRgb && kind != PageKind::OldJpegGray;
}

bool writeTiff(const QString &path, const TestFile &pages, QString *error)
{
    // An old-style JPEG page is written by hand only when alone; among other pages it fails the
    // loop below.
    if (pages.size() == 1 && !isCopiedRaw(pages.first().kind))
        return writeOldJpeg(path, pages.first(), error);

    Tiff tif = openTiff(path, "w");
    if (!tif) {
        *error = "cannot create " + path;
        return false;
    }
    for (const TestPage &page : pages) {
        if (!isCopiedRaw(page.kind) || !setLayout(tif.get(), page) || !writePixels(tif.get(), page)
            || !TIFFWriteDirectory(tif.get())) {
            *error = "cannot write a page of " + path;
            return false;
        }
    }
    // The Tiff handle closes the file on return, which writes it out.
    return true;
}

QByteArray expectedSamples(const TestPage &page)
{
    QByteArray bytes;
    // Tiled pages give whole tiles in write order, zero padding included, matching the tiles as
    // stored.
    if (page.kind == PageKind::RgbTiledDeflate) {
        for (uint32_t y = 0; y < uint32_t(page.height); y += kTileSize) {
            for (uint32_t x = 0; x < uint32_t(page.width); x += kTileSize)
                bytes += tileBytes(page, x, y);
        }
        return bytes;
    }
    // Other pages give their rows in order, bilevel rows still packed.
    for (int y = 0; y < page.height; ++y)
        bytes += pixelRow(page, y);
    return bytes;
}

bool writeTruncatedTiff(const QString &path)
{
    // A 40 x 50 gray page in two strips of 25 rows, 1000 bytes each.
    constexpr uint32_t width = 40, rowsPerStrip = 25, stripBytes = width * rowsPerStrip;
    QByteArray pixels;
    // Bytes step by 13 and wrap through the char cast.
    for (uint32_t i = 0; i < 2 * stripBytes; ++i)
        pixels.append(char(i * 13));
    const QList<HandmadeEntry> entries = {
        {256, 4, {width}},
        {257, 4, {2 * rowsPerStrip}},
        {258, 3, {8}},
        {259, 3, {COMPRESSION_NONE}},
        {262, 3, {PHOTOMETRIC_MINISBLACK}},
        {273, 4, {0, stripBytes}, true},
        {277, 3, {1}},
        {278, 4, {rowsPerStrip}},
        {279, 4, {stripBytes, stripBytes}},
    };
    QFile file(path);
    return file.open(QIODevice::WriteOnly)
        && file.write(handmadeTiff(entries, pixels.left(stripBytes * 3 / 2))) > 0;
}
