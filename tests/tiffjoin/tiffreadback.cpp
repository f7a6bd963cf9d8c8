/*
 * Opens a TIFF for reading with libtiff and walks its directories in order, turning each one into
 * a DecodedPage. Each page gets its tags, its strips or tiles as stored, their decoded bytes
 * concatenated, and an RGBA rendering. A tag missing from a page keeps the struct's zero default,
 * unless TIFFGetFieldDefaulted supplies libtiff's default. On the first read or decode failure it
 * sets ReadTiff::error and returns with the pages gathered so far. The unique_ptr with Closer
 * closes the handle on every return path.
 */
#include "tiffreadback.h"

#include <QFile>

#include <tiffio.h>

#include <memory>

namespace {

struct Closer
{
    void operator()(TIFF *tif) const { TIFFClose(tif); }
};

} // namespace

ReadTiff readTiff(const QString &path)
{
    ReadTiff result;
#ifdef Q_OS_WIN // any name, not only those of the ANSI code page
    // The "c" in the mode turns off libtiff's strip chopping, so each strip read below is a strip
    // exactly as stored in the file, which is what rawChunks promises.
    std::unique_ptr<TIFF, Closer> tif(TIFFOpenW(reinterpret_cast<const wchar_t *>(path.utf16()), "rc"));
#else
    std::unique_ptr<TIFF, Closer> tif(TIFFOpen(QFile::encodeName(path).constData(), "rc"));
#endif
    if (!tif) {
        result.error = "cannot open " + path;
        return result;
    }
    TIFF *t = tif.get();
    result.bigTiff = TIFFIsBigTIFF(t);
    do {
        DecodedPage p;
        TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &p.width);
        TIFFGetField(t, TIFFTAG_IMAGELENGTH, &p.height);
        TIFFGetFieldDefaulted(t, TIFFTAG_BITSPERSAMPLE, &p.bitsPerSample);
        TIFFGetFieldDefaulted(t, TIFFTAG_SAMPLESPERPIXEL, &p.samplesPerPixel);
        TIFFGetFieldDefaulted(t, TIFFTAG_COMPRESSION, &p.compression);
        TIFFGetFieldDefaulted(t, TIFFTAG_FILLORDER, &p.fillOrder);
        TIFFGetFieldDefaulted(t, TIFFTAG_RESOLUTIONUNIT, &p.resolutionUnit);
        TIFFGetFieldDefaulted(t, TIFFTAG_ROWSPERSTRIP, &p.rowsPerStrip);
        // Only fax schemes carry these options, and Group 3 and Group 4 share the one field, so
        // any other compression leaves it at 0.
        if (p.compression == COMPRESSION_CCITTFAX3)
            TIFFGetField(t, TIFFTAG_GROUP3OPTIONS, &p.faxOptions);
        if (p.compression == COMPRESSION_CCITTFAX4)
            TIFFGetField(t, TIFFTAG_GROUP4OPTIONS, &p.faxOptions);
        TIFFGetField(t, TIFFTAG_PHOTOMETRIC, &p.photometric);
        TIFFGetField(t, TIFFTAG_XRESOLUTION, &p.xResolution);
        TIFFGetField(t, TIFFTAG_YRESOLUTION, &p.yResolution);
        TIFFGetField(t, TIFFTAG_SUBFILETYPE, &p.subfileType);
        // PAGENUMBER fills two uint16 values at once; the return value records whether the tag is
        // present at all.
        p.hasPageNumber = TIFFGetField(t, TIFFTAG_PAGENUMBER, &p.pageIndex, &p.pageTotal);
        p.tiled = TIFFIsTiled(t);

        // One-based, because it only appears in error messages.
        const int page = int(result.pages.size()) + 1;
        // Old-style JPEG pages leave rawChunks and samples empty; only the RGBA rendering below is
        // produced for them.
        if (p.compression != COMPRESSION_OJPEG) {
            const uint32_t chunks = p.tiled ? TIFFNumberOfTiles(t) : TIFFNumberOfStrips(t);
            for (uint32_t i = 0; i < chunks; ++i) {
                // The buffer is exactly the stored byte count, so any short read counts as a
                // failure rather than being padded.
                QByteArray raw(qsizetype(TIFFGetStrileByteCount(t, i)), '\0');
                const tmsize_t got = p.tiled ? TIFFReadRawTile(t, i, raw.data(), raw.size())
                                             : TIFFReadRawStrip(t, i, raw.data(), raw.size());
                if (got != raw.size()) {
                    result.error = QStringLiteral("page %1: cannot read raw chunk %2").arg(page).arg(i);
                    return result;
                }
                p.rawChunks.append(raw);
            }
            for (uint32_t i = 0; i < chunks; ++i) {
                // The buffer is a full strip or tile, but a last strip may hold fewer rows. For
                // example, 10 rows at 4 rows per strip leave 2 rows in strip 2, so only the first
                // got bytes are kept.
                QByteArray decoded(p.tiled ? TIFFTileSize(t) : TIFFStripSize(t), '\0');
                const tmsize_t got = p.tiled ? TIFFReadEncodedTile(t, i, decoded.data(), decoded.size())
                                             : TIFFReadEncodedStrip(t, i, decoded.data(), decoded.size());
                if (got < 0) {
                    result.error = QStringLiteral("page %1: cannot decode chunk %2").arg(page).arg(i);
                    return result;
                }
                p.samples += decoded.left(got);
            }
        }
        // Casting the width first makes the product 64-bit on 64-bit builds. For example, 40 by 30
        // pixels gives 4800 bytes, four per pixel.
        p.rgba.resize(qsizetype(p.width) * p.height * 4);
        // A stop-on-error of 0 lets libtiff's RGBA reader continue past errors in single rows, so
        // only an outright failure stops the read.
        if (!TIFFReadRGBAImageOriented(t, p.width, p.height, reinterpret_cast<uint32_t *>(p.rgba.data()),
                                       ORIENTATION_TOPLEFT, 0)) {
            result.error = QStringLiteral("page %1: cannot decode as RGBA").arg(page);
            return result;
        }
        result.pages.append(p);
    } while (TIFFReadDirectory(t));
    return result;
}
