#include "pdfsignature.h"

#include <QFile>

namespace {
constexpr qsizetype HeaderWindow = 1024;
}

bool HasPdfSignature(const QByteArray &head)
{
    const QByteArray window = head.left(HeaderWindow + 5);
    const qsizetype header = window.indexOf("%PDF-");
    if (header < 0 || header >= HeaderWindow)
        return false;
    // A transport's junk may come first (a MacBinary header, a gateway's line), but never a '%':
    // that is PostScript's comment, and a file that opens with comments is a program.
    return !window.left(header).contains('%');
}

bool FileHasPdfSignature(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return HasPdfSignature(file.read(HeaderWindow + 5));
}
