#include "scramble.h"

#include <QCoreApplication>

namespace {

// Walks the bytes and the key together; shift gives each new byte from a byte and a key byte.
template<typename Shift>
QByteArray walk(const QByteArray &bytes, const QByteArray &key, Shift shift)
{
    QByteArray result;
    result.reserve(bytes.size());
    qsizetype k = 0;
    for (const char byte : bytes) {
        // A long record stays responsive.
        if (QCoreApplication::instance())
            QCoreApplication::processEvents();
        const int c = static_cast<unsigned char>(byte);
        const int code = key.isEmpty() ? 0 : static_cast<unsigned char>(key.at(k));
        if (!key.isEmpty())
            k = (k + 1) % key.size();
        result.append(static_cast<char>(shift(c, code)));
    }
    return result;
}

} // namespace

QString ScrambleText(const QString &text, const QString &key)
{
    const QByteArray bytes = walk(text.toUtf8(), key.toUtf8(), [](int c, int k) {
        int v = c + k;
        if (v >= 256)
            v -= 255;
        return v;
    });
    return QString::fromLatin1(bytes);
}

QString UnscrambleText(const QString &text, const QString &key)
{
    // Characters beyond code 255 cannot come from ScrambleText; they read as '?'.
    const QByteArray bytes = walk(text.toLatin1(), key.toUtf8(), [](int d, int k) {
        int v = d - k;
        if (v <= 0)
            v += 255;
        return v;
    });
    return QString::fromUtf8(bytes);
}
