#include "pdfpagecount.h"

#include <QByteArrayView>
#include <QFile>

#include <algorithm>
#include <cstring>

namespace {

// Files larger than this are not read through for a progress figure.
constexpr qint64 MaxScannedBytes = qint64(256) << 20;

bool isDelimiter(char c)
{
    return std::strchr(" \t\r\n\f/<>[]()%", c) != nullptr || c == '\0';
}

// The dictionary around `at`: from the nearest "<<" before it to the next ">>" after it. Page
// tree nodes hold no nested dictionaries where /Count and /Type are, so this is enough to keep
// an outline's /Count (another dictionary) out.
QByteArrayView enclosingDictionary(QByteArrayView data, qsizetype at)
{
    const qsizetype open = QByteArrayView(data.data(), at).lastIndexOf("<<");
    const qsizetype close = data.indexOf(">>", at);
    if (open < 0 || close < 0)
        return {};
    return data.sliced(open, close - open);
}

int countIn(QByteArrayView dictionary)
{
    const qsizetype at = dictionary.indexOf("/Count");
    if (at < 0)
        return 0;
    qsizetype i = at + 6;
    while (i < dictionary.size() && std::strchr(" \t\r\n\f", dictionary[i]))
        ++i;
    qint64 value = 0;
    qsizetype digits = 0;
    while (i < dictionary.size() && dictionary[i] >= '0' && dictionary[i] <= '9' && digits < 9) {
        value = value * 10 + (dictionary[i] - '0');
        ++i;
        ++digits;
    }
    return digits ? int(value) : 0;
}

} // namespace

int PdfPageCount(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaxScannedBytes || file.size() == 0)
        return 0;
    const uchar *mapped = file.map(0, file.size());
    if (!mapped)
        return 0;
    const QByteArrayView data(reinterpret_cast<const char *>(mapped), file.size());
    int pages = 0;
    for (qsizetype at = data.indexOf("/Pages"); at >= 0; at = data.indexOf("/Pages", at + 6)) {
        // "/Type /Pages" (or "/Type/Pages"), not "/Pages 3 0 R" in a catalog.
        const qsizetype end = at + 6;
        if (end < data.size() && !isDelimiter(data[end]))
            continue;
        qsizetype before = at;
        while (before > 0 && std::strchr(" \t\r\n\f", data[before - 1]))
            --before;
        if (before < 5 || QByteArrayView(data.data() + before - 5, 5) != "/Type")
            continue;
        pages = std::max(pages, countIn(enclosingDictionary(data, at)));
    }
    file.unmap(const_cast<uchar *>(mapped));
    return pages;
}
