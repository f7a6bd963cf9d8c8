/*
 * Turns the URL's percent-encoded path back into bytes; only bytes that are not UTF-8 yield a
 * path.
 */
#include "filedrop_platform.h"

#include "namebytes.h"

#include <QByteArray>

std::optional<QString> PathNotText(const QUrl &url)
{
    const QByteArray bytes = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    if (!QUtf8StringView(bytes).isValidUtf8())
        return NameFromBytes(bytes);
    return std::nullopt;
}
