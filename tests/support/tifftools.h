#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>

// What libtiff reads from a TIFF file, for checking the results.
struct TiffPage
{
    QSize size;
    float xResolution = 0;
    quint32 firstPixel = 0; // RGBA of the top-left pixel
    quint32 centrePixel = 0;
};

// Number of pages (directories); -1 when libtiff cannot read the file.
int TiffPageCount(const QString &path);
// The page at index (from 0); size empty when it cannot be read.
TiffPage ReadTiffPage(const QString &path, int index = 0);

// A digest of what a file shows: every page's size, resolution and pixels (not its timestamps).
QByteArray TiffContentDigest(const QString &path);
