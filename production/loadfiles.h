#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// One document of a production as the load files name it.
struct ProducedDocument
{
    QString source;     // the PDF's path, as the .dat shows it
    QStringList keys;   // its pages' production numbers, ABC000000001, in page order
    QStringList images; // each page's image, relative to the production folder, with backslashes
};

// The image of the production's image at `index` (from 0, counting images written): folders of
// ImagesPerFolder, IMAGES\001 first.
QString ProductionImagePath(qint64 index, const QString &key);
inline constexpr int ImagesPerFolder = 1000;
// A document's text, named by its first page, in the TEXT folder of the same number as the folder
// of that page's image (`index`).
QString ProductionTextPath(qint64 index, const QString &key);

// The Opticon image load file: a line per page, ASCII, CRLF.
QByteArray OpticonLoadFile(const QList<ProducedDocument> &documents);

// The Concordance data load file: a header row and a row per document, fields in þ, separated
// by U+0014, UTF-8 with a byte-order mark, CRLF.
QByteArray ConcordanceLoadFile(const QList<ProducedDocument> &documents);

// A value as a Concordance field may hold it: the quote (þ), the separator and every other
// control character (which would end a row or a field in some reader) are written as \xHH,
// characters beyond Latin-1 that end a line as \uHHHH, and a byte of a name that is not UTF-8
// (carried as U+DC80-U+DCFF) as \xHH. A backslash is written as it is, unless what follows it
// would read as an escape (\, \xHH, \uHHHH): then it is doubled. So a Windows path reads as
// itself, and a name holding the four characters \x0A is never written like one holding a line
// end. The field itself is not quoted.
QString ConcordanceValue(const QString &text);
// The text a value stands for: ConcordanceValue undone.
QString ConcordanceText(const QString &value);
