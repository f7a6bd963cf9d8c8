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

QString ConcordanceValue(const QString &text)
{
    QString value;
    value.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (c.isLowSurrogate() && u >= 0xDC80 && u <= 0xDCFF && (value.isEmpty() || !value.back().isHighSurrogate()))
            value += QStringLiteral("\\x") + QString::number(u & 0xFF, 16).toUpper(); // a byte of a name that is not UTF-8
        else if (u < 0x20 || (u >= 0x7F && u < 0xA0) || c == Quote)
            value += QStringLiteral("\\x") + QString::number(u, 16).toUpper().rightJustified(2, u'0');
        else if (u == 0x2028 || u == 0x2029 || u == 0x0085 || u == 0xFEFF)
            value += QStringLiteral("\\u") + QString::number(u, 16).toUpper().rightJustified(4, u'0');
        else
            value += c;
    }
    return value;
}
