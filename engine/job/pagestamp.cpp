/*
 * Forms a stamp's production number, and checks that its prefix, text and counter width can be
 * drawn.
 */
#include "pagestamp.h"

#include <algorithm>

QString PageStamp::key(qint64 number) const
{
    // The counter is padded to `digits` but never cut: prefix ABC, 9 digits and number 1 give
    // ABC000000001.
    return prefix + QStringLiteral("%1").arg(number, digits, 10, QChar(u'0'));
}

bool PageStamp::isValidText(const QString &text)
{
    return text.size() <= MaxTextLength && std::all_of(text.begin(), text.end(), [](QChar c) {
               // Printable ASCII and 0xa0 to 0xff pass; control characters and 0x7f to 0x9f do
               // not.
               return (c.unicode() >= 0x20 && c.unicode() <= 0x7e) || (c.unicode() >= 0xa0 && c.unicode() <= 0xff);
           });
}

bool PageStamp::isValidPrefix(const QString &prefix)
{
    return prefix.size() <= MaxPrefixLength && std::all_of(prefix.begin(), prefix.end(), [](QChar c) {
               return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'-'
                   || c == u'_';
           });
}

bool PageStamp::isValid() const
{
    return isValidPrefix(prefix) && isValidText(text) && digits >= 1 && digits <= MaxDigits;
}
