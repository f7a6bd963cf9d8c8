#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>

// A TIFF page as the tests compare it: its tags, its stored and its decoded data.
struct DecodedPage
{
    uint32_t width = 0, height = 0;
    uint16_t bitsPerSample = 0, samplesPerPixel = 0, photometric = 0, compression = 0;
    uint16_t fillOrder = 0, resolutionUnit = 0;
    uint32_t rowsPerStrip = 0;
    uint32_t faxOptions = 0; // Group 3 or Group 4 options, 0 for other schemes
    float xResolution = 0, yResolution = 0;
    uint32_t subfileType = 0;
    bool hasPageNumber = false;
    uint16_t pageIndex = 0, pageTotal = 0;
    bool tiled = false;
    QList<QByteArray> rawChunks; // strips or tiles as stored, never split up (not for old-style JPEG)
    QByteArray samples;          // strips or tiles decoded, concatenated (not for old-style JPEG)
    QByteArray rgba;             // through libtiff's RGBA reader, top row first
};

struct ReadTiff
{
    QList<DecodedPage> pages;
    bool bigTiff = false;
    QString error; // empty on success
};

ReadTiff readTiff(const QString &path);
