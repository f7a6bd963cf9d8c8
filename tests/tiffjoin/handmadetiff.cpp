/*
 * Assembles a little-endian classic TIFF in memory from a list of directory entries and a trailing
 * data block. The layout is fixed: the 8-byte header, a single directory at offset 8, the
 * out-of-line entry values, then `data`, so every offset is known before anything is written.
 */
#include "handmadetiff.h"

namespace {

void put16(QByteArray &out, uint32_t v)
{
    out.append(char(v & 0xFF));
    out.append(char((v >> 8) & 0xFF));
}

void put32(QByteArray &out, uint32_t v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// Values take 2 bytes each for SHORT and 4 otherwise; a RATIONAL {dpi, 1} pair therefore takes 8.
uint32_t valueBytes(const HandmadeEntry &e)
{
    return uint32_t(e.values.size()) * (e.type == 3 ? 2 : 4);
}

} // namespace

QByteArray handmadeTiff(const QList<HandmadeEntry> &entries, const QByteArray &data)
{
    // A 2-byte count, 12 bytes per entry and a 4-byte next-directory offset: 15 entries take 2 +
    // 180 + 4 = 186 bytes.
    const uint32_t ifdSize = 2 + 12 * uint32_t(entries.size()) + 4;
    uint32_t extraSize = 0;
    for (const HandmadeEntry &e : entries) {
        if (valueBytes(e) > 4)
            extraSize += (valueBytes(e) + 1) & ~1u;
    }
    const uint32_t extraOffset = 8 + ifdSize;
    const uint32_t dataOffset = extraOffset + extraSize;

    QByteArray out("II");
    put16(out, 42);
    put32(out, 8);
    put16(out, uint32_t(entries.size()));
    QByteArray extra;
    for (const HandmadeEntry &e : entries) {
        QByteArray values;
        for (uint32_t v : e.values) {
            // An offset into `data` becomes a file offset by adding where `data` begins.
            const uint32_t value = e.relativeToData ? v + dataOffset : v;
            e.type == 3 ? put16(values, value) : put32(values, value);
        }
        put16(out, e.tag);
        put16(out, e.type);
        // TIFF counts rationals, not their halves, so a RATIONAL's values are counted in pairs.
        put32(out, uint32_t(e.values.size()) / (e.type == 5 ? 2 : 1));
        if (values.size() <= 4) {
            // Values of up to 4 bytes sit inside the entry, padded with zeros.
            out.append(values.leftJustified(4, '\0'));
        } else {
            put32(out, extraOffset + uint32_t(extra.size()));
            extra.append(values);
            if (extra.size() % 2)
                extra.append('\0');
        }
    }
    // A next-directory offset of 0 ends the chain after this one directory.
    put32(out, 0);
    return out + extra + data;
}
