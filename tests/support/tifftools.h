#pragma once

#include <QByteArray>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

// What libtiff reads from a TIFF file, for checking the results.
struct TiffPage
{
    QSize size;
    float xResolution = 0;
    float yResolution = 0;
    int resolutionUnit = 0; // 2: inches
    int bitsPerSample = 0;
    int samplesPerPixel = 0;
    int photometric = -1;
    int compression = 0;
    quint32 firstPixel = 0; // RGBA of the top-left pixel
    quint32 centrePixel = 0;
};

// Number of pages (directories); -1 when libtiff cannot read the file.
int TiffPageCount(const QString &path);
// The page at index (from 0); size empty when it cannot be read.
TiffPage ReadTiffPage(const QString &path, int index = 0);

// The RGBA pixels of an area of the page at index, row by row; empty when it cannot be read.
QList<quint32> ReadTiffPixels(const QString &path, int index, const QRect &area);

// A digest of what a file shows: every page's size, resolution, page number and pixels (not its
// timestamps).
QByteArray TiffContentDigest(const QString &path);
