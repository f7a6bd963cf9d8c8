#pragma once

#include <QByteArray>
#include <QList>

#include <cstdint>

// Builds TIFF files byte by byte, for inputs libtiff will not write: old-style JPEG
// and files whose data are cut short after an intact directory.
struct HandmadeEntry
{
    uint16_t tag;
    uint16_t type; // 3 SHORT, 4 LONG, 5 RATIONAL (values as numerator, denominator pairs)
    QList<uint32_t> values;
    bool relativeToData = false; // values are offsets into `data`
};

// A little-endian classic TIFF: header, one directory right after it, then `data`.
// Entries must be sorted by tag.
QByteArray handmadeTiff(const QList<HandmadeEntry> &entries, const QByteArray &data);
