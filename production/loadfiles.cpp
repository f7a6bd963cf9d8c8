#include "loadfiles.h"

#include "pathnames.h"

namespace {

const QChar Quote(0x00FE);
const QChar Separator(0x0014);
const QByteArray LineEnd = "\r\n";

QString quoted(const QString &value)
{
    return Quote + ConcordanceValue(value) + Quote;
}

QByteArray row(const QStringList &values)
{
    QStringList fields;
    for (const QString &value : values)
        fields.append(quoted(value));
    return fields.join(Separator).toUtf8() + LineEnd;
}

// A file in its part's folder of ImagesPerFolder, the first 001.
QString numberedPath(const QString &part, qint64 index, const QString &name)
{
    const qint64 folder = index / ImagesPerFolder + 1;
    return QStringLiteral("%1\\%2\\%3").arg(part).arg(folder, 3, 10, QChar(u'0')).arg(name);
}

} // namespace

QString ProductionImagePath(qint64 index, const QString &key)
{
    return numberedPath(QStringLiteral("IMAGES"), index, key + QStringLiteral(".tif"));
}

QString ProductionTextPath(qint64 index, const QString &key)
{
    return numberedPath(QStringLiteral("TEXT"), index, key + QStringLiteral(".txt"));
}

QByteArray OpticonLoadFile(const QList<ProducedDocument> &documents)
{
    QByteArray text;
    for (const ProducedDocument &document : documents) {
        for (qsizetype page = 0; page < document.keys.size(); ++page) {
            const bool first = page == 0;
            // Volume, document break and the document's page count on its first page only.
            text += (document.keys[page] + QStringLiteral(",VOL001,") + document.images.value(page)
                     + (first ? QStringLiteral(",Y,,,%1").arg(document.keys.size()) : QStringLiteral(",,,,")))
                        .toUtf8()
                    + LineEnd;
        }
    }
    return text;
}

QByteArray ConcordanceLoadFile(const QList<ProducedDocument> &documents)
{
    QByteArray text = "\xEF\xBB\xBF";
    text += row({QStringLiteral("BEGBATES"), QStringLiteral("ENDBATES"), QStringLiteral("PGCOUNT"),
                 QStringLiteral("FILENAME"), QStringLiteral("SOURCEPATH")});
    for (const ProducedDocument &document : documents) {
        text += row({document.keys.value(0), document.keys.value(document.keys.size() - 1),
                     QString::number(document.keys.size()), GetFileName(document.source), document.source});
    }
    return text;
}

namespace {

bool isHex(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// Whether `value` from `at` on would be read as an escape: \, \xHH or \uHHHH.
bool readsAsEscape(const QString &value, qsizetype at)
{
    const auto hexRun = [&](qsizetype from, int count) {
        for (int i = 0; i < count; ++i) {
            if (from + i >= value.size() || !isHex(value[from + i]))
                return false;
        }
        return true;
    };
    if (at >= value.size())
        return false;
    const QChar c = value[at];
    return c == u'\\' || (c == u'x' && hexRun(at + 1, 2)) || (c == u'u' && hexRun(at + 1, 4));
}

} // namespace

QString ConcordanceValue(const QString &text)
{
    QString value;
    value.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const char16_t u = c.unicode();
        if (c.isLowSurrogate() && u >= 0xDC80 && u <= 0xDCFF && (value.isEmpty() || !value.back().isHighSurrogate()))
            value += QStringLiteral("\\x") + QString::number(u & 0xFF, 16).toUpper(); // a byte of a name that is not UTF-8
        else if (u < 0x20 || (u >= 0x7F && u < 0xA0) || c == Quote)
            value += QStringLiteral("\\x") + QString::number(u, 16).toUpper().rightJustified(2, u'0');
        else if (u == 0x2028 || u == 0x2029 || u == 0x0085 || u == 0xFEFF)
            value += QStringLiteral("\\u") + QString::number(u, 16).toUpper().rightJustified(4, u'0');
        else if (c == u'\\') {
            // Kept as it is where it cannot be taken for an escape (C:\Users\me stays readable);
            // doubled where what follows it, as written, would read as one.
            const QString rest = ConcordanceValue(text.mid(i + 1, 5));
            value += readsAsEscape(rest, 0) ? QStringLiteral("\\\\") : QStringLiteral("\\");
        } else
            value += c;
    }
    return value;
}

QString ConcordanceText(const QString &value)
{
    QString text;
    text.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] != u'\\' || !readsAsEscape(value, i + 1)) {
            text += value[i];
            continue;
        }
        const QChar kind = value[i + 1];
        if (kind == u'\\') {
            text += u'\\';
            i += 1;
            continue;
        }
        const int digits = kind == u'x' ? 2 : 4;
        const char16_t u = char16_t(value.mid(i + 2, digits).toUInt(nullptr, 16));
        // \xHH of a byte above 0x7F that is not a C1 control or the quote was a byte of a name
        // that is not UTF-8.
        const bool strayByte = digits == 2 && u >= 0xA0 && QChar(u) != Quote;
        text += strayByte ? QChar(char16_t(0xDC00 | u)) : QChar(u);
        i += 1 + digits;
    }
    return text;
}
