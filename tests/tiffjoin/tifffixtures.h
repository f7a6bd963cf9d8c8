#pragma once

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QString>

#include <cstdint>

// Kinds of page the tests write, one per way a page's data can be stored.
enum class PageKind {
    RgbLzw,            // LZW with horizontal predictor, several strips
    GrayUncompressed,
    RgbTiledDeflate,   // tiles, partly outside the image at the right and bottom
    BilevelG4,         // CCITT G4, min-is-white
    BilevelG4LsbFirst, // the same with FillOrder 2
    Palette,
    RgbJpeg,           // JPEG with shared JPEGTables, YCbCr
    RgbaLzw,           // with an extra (alpha) sample
    OldJpegRgb,        // old-style JPEG (Compression 6): cannot be copied raw
    OldJpegGray,
};

struct TestPage
{
    PageKind kind;
    int width;
    int height;
    int seed;       // varies the pixels
    float dpi = 300;
};
Q_DECLARE_METATYPE(TestPage)

using TestFile = QList<TestPage>;

bool isLossless(PageKind kind);
// Whether tiffjoin is to copy the page's compressed data as they are.
bool isCopiedRaw(PageKind kind);

// Writes `pages` as one TIFF file. Old-style JPEG pages must be alone in their file.
bool writeTiff(const QString &path, const TestFile &pages, QString *error);

// The decoded strips or tiles writeTiff() stores for a lossless page, concatenated.
QByteArray expectedSamples(const TestPage &page);

// An uncompressed gray page of two strips whose file ends halfway through the second.
bool writeTruncatedTiff(const QString &path);
