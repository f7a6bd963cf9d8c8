/*
 * Overwrites the page-number entry of a TIFF's first image directory in place. The byte-order
 * header picks the endianness. Reader assembles the directory offset, entry count and entry fields
 * in that order and encodes the replacement value the same way. Only the first directory is
 * searched.
 */
#include "tiffpagenumber.h"

#include <QFile>

namespace {

constexpr quint16 PageNumberTag = 297;
constexpr quint16 ShortType = 3;

class Reader
{
public:
    Reader(QFile &file, bool bigEndian)
        : m_file(file)
        , m_bigEndian(bigEndian)
    {
    }
    bool read(qint64 at, int bytes, quint32 &value)
    {
        uchar raw[4] = {};
        if (!m_file.seek(at) || m_file.read(reinterpret_cast<char *>(raw), bytes) != bytes)
            return false;
        value = 0;
        for (int i = 0; i < bytes; ++i)
            value |= quint32(raw[m_bigEndian ? i : bytes - 1 - i]) << (8 * (bytes - 1 - i));
        return true;
    }
    QByteArray shorts(quint16 first, quint16 second) const
    {
        QByteArray bytes(4, '\0');
        const quint16 values[2] = {first, second};
        for (int i = 0; i < 2; ++i) {
            // For page 5, little-endian output is 05 00 00 00; big-endian output is 00 05 00 00.
            bytes[2 * i + (m_bigEndian ? 0 : 1)] = char(values[i] >> 8);
            bytes[2 * i + (m_bigEndian ? 1 : 0)] = char(values[i] & 0xff);
        }
        return bytes;
    }

private:
    QFile &m_file;
    bool m_bigEndian;
};

} // namespace

bool SetTiffPageNumber(const QString &path, quint16 page)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    const QByteArray header = file.read(4);
    if (header != QByteArrayLiteral("II*\0") && header != QByteArrayLiteral("MM\0*"))
        return false;
    Reader in(file, header.startsWith("MM"));
    quint32 directory = 0, entries = 0;
    // An offset below 8 would overlap the 8-byte header and is refused.
    if (!in.read(4, 4, directory) || directory < 8 || !in.read(directory, 2, entries))
        return false;
    for (quint32 i = 0; i < entries; ++i) {
        // Each entry is 12 bytes and follows the directory's 2-byte count.
        const qint64 entry = qint64(directory) + 2 + 12 * qint64(i);
        quint32 tag = 0, type = 0, count = 0;
        if (!in.read(entry, 2, tag) || !in.read(entry + 2, 2, type) || !in.read(entry + 4, 4, count))
            return false;
        if (tag != PageNumberTag)
            continue;
        // Two shorts fit in the entry itself.
        if (type != ShortType || count != 2 || !file.seek(entry + 8))
            return false;
        // The second short, the total, is written as 0.
        return file.write(in.shorts(page, 0)) == 4 && file.flush();
    }
    return false;
}
