/*
 * Reads TIFF files back through libtiff so tests can check what was written: the page count, one
 * page's tags and two sample pixels, a rectangle of pixels, or a digest of every page. Each
 * function opens the file afresh with openTiff, seeks or walks the directories, decodes pixels
 * with TIFFReadRGBAImageOriented into a top-left-first RGBA raster, and closes the handle before
 * returning. No state is kept between calls. A file that cannot be opened yields -1, a default
 * TiffPage, an empty list or an empty digest.
 */
#include "tifftools.h"

#include <QCryptographicHash>
#include <QFile>

#include <tiffio.h>

#include <vector>

static TIFF *openTiff(const QString &path)
{
    // A null handler turns off libtiff's warnings for the whole process, not only for this open,
    // so reading odd test files prints nothing to stderr.
    TIFFSetWarningHandler(nullptr);
#ifdef Q_OS_WIN
    // Any name, not only those of the ANSI code page.
    return TIFFOpenW(reinterpret_cast<const wchar_t *>(path.utf16()), "r");
#else
    // encodeName gives the path in the local 8-bit file-name encoding that TIFFOpen expects.
    return TIFFOpen(QFile::encodeName(path).constData(), "r");
#endif
}

int TiffPageCount(const QString &path)
{
    TIFF *tif = openTiff(path);
    if (!tif)
        return -1;
    int count = 0;
    // The first directory is counted before any read, then one more for each successful
    // TIFFReadDirectory: a 3-page file counts 1, then 2, then 3, and the third read fails.
    do {
        ++count;
    } while (TIFFReadDirectory(tif));
    TIFFClose(tif);
    return count;
}

TiffPage ReadTiffPage(const QString &path, int index)
{
    TiffPage page;
    TIFF *tif = openTiff(path);
    if (!tif)
        return page;
    // An index past the last directory makes this fail, leaving the page default with an empty
    // size.
    if (TIFFSetDirectory(tif, static_cast<tdir_t>(index))) {
        uint32_t width = 0, height = 0;
        TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
        TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
        TIFFGetField(tif, TIFFTAG_XRESOLUTION, &page.xResolution);
        TIFFGetField(tif, TIFFTAG_YRESOLUTION, &page.yResolution);
        uint16_t value = 0;
        // The unit is read without a default, so it stays 0 when the tag is absent; bits, samples
        // and compression take libtiff's defaults, and photometric stays -1 when missing.
        if (TIFFGetField(tif, TIFFTAG_RESOLUTIONUNIT, &value))
            page.resolutionUnit = value;
        if (TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &value))
            page.bitsPerSample = value;
        if (TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &value))
            page.samplesPerPixel = value;
        if (TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &value))
            page.photometric = value;
        if (TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &value))
            page.compression = value;
        // The count is widened to size_t before multiplying, and the raster holds one 32-bit RGBA
        // word per pixel.
        std::vector<uint32_t> raster(size_t(width) * height);
        if (width && height && TIFFReadRGBAImageOriented(tif, width, height, raster.data(), ORIENTATION_TOPLEFT, 0)) {
            // The size is set only after a successful decode, so an empty size is what marks an
            // unreadable page.
            page.size = QSize(int(width), int(height));
            page.firstPixel = raster[0];
            // For a 300 x 300 page the centre is row 150, column 150, at index 150 * 300 + 150 =
            // 45150.
            page.centrePixel = raster[size_t(height / 2) * width + width / 2];
        }
    }
    TIFFClose(tif);
    return page;
}

QList<quint32> ReadTiffPixels(const QString &path, int index, const QRect &area)
{
    QList<quint32> pixels;
    TIFF *tif = openTiff(path);
    if (!tif)
        return pixels;
    uint32_t width = 0, height = 0;
    // An area that does not lie wholly inside the page gives an empty list rather than a partial
    // one.
    if (TIFFSetDirectory(tif, static_cast<tdir_t>(index)) && TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width)
        && TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height) && QRect(0, 0, int(width), int(height)).contains(area)) {
        std::vector<uint32_t> raster(size_t(width) * height);
        if (TIFFReadRGBAImageOriented(tif, width, height, raster.data(), ORIENTATION_TOPLEFT, 0)) {
            // bottom() and right() are inclusive, so QRect(2, 3, 4, 1) yields the 4 pixels of row
            // 3 from x 2 to 5.
            for (int y = area.top(); y <= area.bottom(); ++y) {
                for (int x = area.left(); x <= area.right(); ++x)
                    pixels.append(raster[size_t(y) * width + size_t(x)]);
            }
        }
    }
    TIFFClose(tif);
    return pixels;
}

QByteArray TiffContentDigest(const QString &path)
{
    // Each page adds a text header and then its decoded raster to one SHA-1, so the digest depends
    // on page order as well as content.
    QCryptographicHash hash(QCryptographicHash::Sha1);
    TIFF *tif = openTiff(path);
    if (!tif)
        return {};
    do {
        uint32_t width = 0, height = 0;
        uint16_t bits = 0, samples = 0, compression = 0;
        float xres = 0;
        TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
        TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
        TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
        TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
        TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
        // The resolution is read without a default, so a page without the tag hashes as 0.
        TIFFGetField(tif, TIFFTAG_XRESOLUTION, &xres);
        // The page number the file carries (tag 297), where it carries one: viewers show it.
        uint16_t page = 0, pages = 0;
        // Only the page index is hashed, prefixed with '#'; the page total is read but left out.
        const bool numbered = TIFFGetField(tif, TIFFTAG_PAGENUMBER, &page, &pages) == 1;
        // A 300 x 300 page with 8 bits, 3 samples, compression 1, 300 dpi and page number 2 adds
        // "300x300/8/3/1/300#2".
        hash.addData(QByteArray::number(width) + 'x' + QByteArray::number(height) + '/' + QByteArray::number(bits) + '/'
                     + QByteArray::number(samples) + '/' + QByteArray::number(compression) + '/' + QByteArray::number(xres)
                     + (numbered ? '#' + QByteArray::number(page) : QByteArray()));
        std::vector<uint32_t> raster(size_t(width) * height);
        // The raster is hashed as 4 bytes per pixel in memory order; a page that fails to decode
        // adds only its header.
        if (width && height && TIFFReadRGBAImageOriented(tif, width, height, raster.data(), ORIENTATION_TOPLEFT, 0))
            hash.addData(QByteArrayView(reinterpret_cast<const char *>(raster.data()), qsizetype(raster.size() * 4)));
    } while (TIFFReadDirectory(tif));
    TIFFClose(tif);
    return hash.result();
}
