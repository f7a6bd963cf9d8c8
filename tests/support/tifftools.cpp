#include "tifftools.h"

#include <QCryptographicHash>
#include <QFile>

#include <tiffio.h>

#include <vector>

static TIFF *openTiff(const QString &path)
{
    TIFFSetWarningHandler(nullptr);
    return TIFFOpen(QFile::encodeName(path).constData(), "r");
}

int TiffPageCount(const QString &path)
{
    TIFF *tif = openTiff(path);
    if (!tif)
        return -1;
    int count = 0;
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
    if (TIFFSetDirectory(tif, static_cast<tdir_t>(index))) {
        uint32_t width = 0, height = 0;
        TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
        TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
        TIFFGetField(tif, TIFFTAG_XRESOLUTION, &page.xResolution);
        std::vector<uint32_t> raster(size_t(width) * height);
        if (width && height && TIFFReadRGBAImageOriented(tif, width, height, raster.data(), ORIENTATION_TOPLEFT, 0)) {
            page.size = QSize(int(width), int(height));
            page.firstPixel = raster[0];
            page.centrePixel = raster[size_t(height / 2) * width + width / 2];
        }
    }
    TIFFClose(tif);
    return page;
}

QByteArray TiffContentDigest(const QString &path)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    TIFF *tif = TIFFOpen(QFile::encodeName(path).constData(), "r");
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
        TIFFGetField(tif, TIFFTAG_XRESOLUTION, &xres);
        hash.addData(QByteArray::number(width) + 'x' + QByteArray::number(height) + '/' + QByteArray::number(bits) + '/'
                     + QByteArray::number(samples) + '/' + QByteArray::number(compression) + '/' + QByteArray::number(xres));
        std::vector<uint32_t> raster(size_t(width) * height);
        if (width && height && TIFFReadRGBAImageOriented(tif, width, height, raster.data(), ORIENTATION_TOPLEFT, 0))
            hash.addData(QByteArrayView(reinterpret_cast<const char *>(raster.data()), qsizetype(raster.size() * 4)));
    } while (TIFFReadDirectory(tif));
    TIFFClose(tif);
    return hash.result();
}
