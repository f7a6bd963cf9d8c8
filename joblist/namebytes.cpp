/*
 * Builds the shown form of a text one character at a time: surrogate pairs pass whole, while
 * control characters and stray-byte surrogates become two hex digits.
 */
#include "namebytes.h"

// The rest is the platform's own: namebytes_posix.cpp, namebytes_win.cpp.

QString VisibleName(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out += c;
            out += text[++i];
        } else if (c.unicode() < 0x20 || c.unicode() == 0x7f) {
            out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QChar(u'0'));
        } else if (HasStrayBytes(QStringView(text).sliced(i, 1))) {
            // Subtracting 0xDC00 gives back the byte, so U+DCE9 is shown as \xe9.
            out += QStringLiteral("\\x%1").arg(c.unicode() - 0xDC00, 2, 16, QChar(u'0'));
        } else {
            out += c;
        }
    }
    return out;
}
