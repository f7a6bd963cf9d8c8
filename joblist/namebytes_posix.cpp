/*
 * Converts file names between raw bytes and text on POSIX systems by mapping each byte outside
 * valid UTF-8 to the lone surrogate 0xDC00 plus that byte, and back again. NameFromBytes splits
 * the bytes with sequenceLength. NameBytes and HasStrayBytes walk the text and skip proper
 * surrogate pairs, so only lone surrogates in the stray range count. IsFolderPath and
 * CurrentFolderPath go through these conversions, so paths with stray bytes still reach the system
 * calls.
 */
#include "namebytes.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <climits>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A byte that is not UTF-8, carried as a lone low surrogate.
bool isStray(QChar c)
{
    return c.unicode() >= 0xDC80 && c.unicode() <= 0xDCFF;
}


// The length of the valid UTF-8 sequence at `p`, 0 when none begins there: no overlong form, no
// surrogate, nothing past U+10FFFF.
qsizetype sequenceLength(const uchar *p, qsizetype left)
{
    const uchar lead = p[0];
    if (lead < 0x80)
        return 1;
    qsizetype length = 0;
    char32_t c = 0;
    char32_t least = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        c = lead & 0x1F;
        least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        c = lead & 0x0F;
        least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        c = lead & 0x07;
        least = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut short by the end of the bytes is invalid, so its lead byte is kept as stray.
    if (left < length)
        return 0;
    for (qsizetype k = 1; k < length; ++k) {
        if ((p[k] & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (p[k] & 0x3F);
    }
    // Rejects overlong forms, such as C0 80, which decodes to 0 and falls below the least value of
    // 0x80. Also rejects encoded surrogates, which would read as stray bytes.
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return 0;
    return length;
}

} // namespace

QString NameFromBytes(const QByteArray &bytes)
{
    // Valid UTF-8 takes the quick path; only invalid input is split.
    if (QUtf8StringView(bytes).isValidUtf8())
        return QString::fromUtf8(bytes);
    QString text;
    text.reserve(bytes.size());
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData());
    const qsizetype size = bytes.size();
    for (qsizetype i = 0; i < size;) {
        const qsizetype length = sequenceLength(p + i, size - i);
        if (length == 0) {
            // Only bytes of 0x80 and above reach this point, and each becomes one stray surrogate;
            // for example 0xE9 becomes U+DCE9.
            text += QChar(char16_t(0xDC00 + p[i]));
            ++i;
        } else {
            text += QString::fromUtf8(bytes.constData() + i, length);
            i += length;
        }
    }
    return text;
}

QByteArray NameBytes(const QString &path)
{
    // Without stray bytes the path is encoded with QFile::encodeName, as the engine does.
    if (!HasStrayBytes(path))
        return QFile::encodeName(path);
    QByteArray bytes;
    bytes.reserve(path.size());
    qsizetype start = 0; // of the text not yet written
    for (qsizetype i = 0; i < path.size(); ++i) {
        const QChar c = path[i];
        if (c.isHighSurrogate() && i + 1 < path.size() && path[i + 1].isLowSurrogate()) {
            ++i;
        } else if (isStray(c)) {
            // The text between stray bytes is written as UTF-8, followed by the byte itself.
            bytes += QStringView(path).sliced(start, i - start).toUtf8();
            bytes += char(c.unicode() - 0xDC00);
            start = i + 1;
        }
    }
    bytes += QStringView(path).sliced(start).toUtf8();
    return bytes;
}

bool HasStrayBytes(QStringView path)
{
    for (qsizetype i = 0; i < path.size(); ++i) {
        const QChar c = path[i];
        if (c.isHighSurrogate() && i + 1 < path.size() && path[i + 1].isLowSurrogate())
            ++i;
        else if (isStray(c))
            return true;
    }
    return false;
}

bool IsFolderPath(const QString &path)
{
    struct stat st;
    return !path.isEmpty() && ::stat(NameBytes(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

QString CurrentFolderPath()
{
    QByteArray buffer(PATH_MAX, '\0');
    // getcwd fails with ERANGE when the buffer is too small, so the buffer doubles until the path
    // fits; any other failure falls back to QDir::currentPath.
    while (!::getcwd(buffer.data(), size_t(buffer.size()))) {
        if (errno != ERANGE)
            return QDir::currentPath();
        buffer.resize(buffer.size() * 2);
    }
    // Building the array from the C string stops it at the terminating null, which leaves out the
    // unused part of the buffer.
    return NameFromBytes(QByteArray(buffer.constData()));
}
