/*
 * Reads a production folder back and collects every way it departs from the expected layout into
 * one problem list instead of stopping at the first. The .opt rows are walked in order, each
 * checked against the next number key and against the IMAGES path its position requires, and
 * grouped into documents at rows marked Y; the .dat rows are then unquoted, checked against the
 * header and paired with those documents by position. Finally the folder is walked for images and
 * text files no load file names and for leftover work folders. Only a load file that cannot be
 * read ends the check early.
 */
#include "productionvalidator.h"

#include "stampreader.h"
#include "tifftools.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// The quote every .dat field must begin and end with, and the character the fields of a row are
// split on; both are compared as single QChars.
const QChar Quote(0x00FE);
const QChar Separator(0x0014);

// False only when the file cannot be opened; an empty file gives true and empty bytes.
bool readAll(const QString &path, QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    bytes = file.readAll();
    return true;
}

// Rows of a file whose every line ends in CRLF; a bare CR or LF is a problem.
QList<QByteArray> crlfRows(const QByteArray &bytes, const QString &what, QStringList &problems)
{
    if (!bytes.isEmpty() && !bytes.endsWith("\r\n"))
        problems.append(what + QStringLiteral(": does not end with CRLF"));
    // Splitting on LF leaves one piece after the last line end: "a\r\nb\r\n" gives "a\r", "b\r"
    // and an empty piece, which is dropped. When the text does not end with a line end, the piece
    // dropped is the unended last line, after the problem has been noted; empty bytes give no
    // rows.
    QList<QByteArray> rows = bytes.split('\n');
    rows.removeLast(); // after the last line end
    for (QByteArray &row : rows) {
        if (!row.endsWith('\r'))
            problems.append(what + QStringLiteral(": a line ends without CR"));
        // One character is chopped as the row's closing CR, and any CR still in the row lies
        // inside it.
        row.chop(1);
        if (row.contains('\r'))
            problems.append(what + QStringLiteral(": a CR inside a line"));
    }
    return rows;
}

// Zero-padded to digits: prefix ABC, number 7, digits 4 gives ABC0007; a number wider than digits
// is written in full, not cut.
QString keyOf(const QString &prefix, qint64 number, int digits)
{
    return prefix + QStringLiteral("%1").arg(number, digits, 10, QChar(u'0'));
}

} // namespace

ProductionValidation ValidateProduction(const QString &folder, const QString &prefix, qint64 start, int digits,
                                        const std::optional<PageStamp> &stamp)
{
    // problems refers into the result, so every append below lands in v.problems.
    ProductionValidation v;
    QStringList &problems = v.problems;
    QByteArray opt;
    QByteArray dat;
    if (!readAll(folder + QStringLiteral("/DATA/") + prefix + QStringLiteral(".opt"), opt))
        problems.append(QStringLiteral("no .opt"));
    if (!readAll(folder + QStringLiteral("/DATA/") + prefix + QStringLiteral(".dat"), dat))
        problems.append(QStringLiteral("no .dat"));
    if (!problems.isEmpty())
        return v;

    // The image load file: documents from its breaks.
    struct OptDocument
    {
        // declared is the page count the first page's row states; lines counts the rows seen,
        // starting at 1 for that first row.
        QString begin, end;
        int declared = 0, lines = 0;
    };
    QList<OptDocument> optDocuments;
    // number advances once per row of 7 fields; a row of another width is skipped before it
    // advances, so the next row is expected to carry the key that row would have had.
    qint64 number = start;
    for (const QByteArray &row : crlfRows(opt, QStringLiteral(".opt"), problems)) {
        const QStringList f = QString::fromUtf8(row).split(u',');
        if (f.size() != 7) {
            problems.append(QStringLiteral(".opt: not 7 fields: ") + QString::fromUtf8(row));
            continue;
        }
        const QString key = keyOf(prefix, number, digits);
        if (f[0] != key)
            problems.append(QStringLiteral(".opt: %1 where %2 was due").arg(f[0], key));
        // The IMAGES subfolder follows the row's position: rows 0 to 999 belong in 001, row 1000
        // starts 002, so folders hold 1,000 images counted from the first image.
        const qint64 index = v.images.size();
        const QString image = QStringLiteral("IMAGES\\%1\\%2.tif").arg(index / 1000 + 1, 3, 10, QChar(u'0')).arg(f[0]);
        if (f[1] != QStringLiteral("VOL001") || f[2] != image)
            problems.append(QStringLiteral(".opt: volume or image path wrong: ") + QString::fromUtf8(row));
        // Each row's image is recorded even when its path is wrong, so the folder walk below
        // counts it as named.
        v.images.append(f[2]);
        const QString path = folder + u'/' + QString(f[2]).replace(u'\\', u'/');
        const QFileInfo info(path);
        // Links and anything that is not a file are refused before they are read, so the page
        // count and the stamp reading see only plain files.
        if (info.isSymLink() || !info.isFile())
            problems.append(QStringLiteral("not a plain file: ") + f[2]);
        else if (TiffPageCount(path) != 1)
            problems.append(QStringLiteral("not a one-page TIFF: ") + f[2]);
        else if (stamp) {
            // Only images that passed the one-page check are read for their stamp, and the reading
            // must equal ExpectedStampReading for this row's number.
            const QString read = ReadStampCorner(path, stamp->corner, folder + QStringLiteral("/.."));
            const QString expected = ExpectedStampReading(*stamp, number);
            if (read != expected)
                problems.append(QStringLiteral("the stamp of %1 reads \"%2\", not \"%3\"").arg(f[2], read, expected));
        }
        if (!f[4].isEmpty() || !f[5].isEmpty())
            problems.append(QStringLiteral(".opt: fields 5 and 6 not empty: ") + QString::fromUtf8(row));
        // Y marks a document's first page, and field 7 must give its page count, at least 1. Any
        // other row must leave fields 4 and 7 empty and follow a first page.
        if (f[3] == QStringLiteral("Y")) {
            bool ok = false;
            optDocuments.append({f[0], f[0], f[6].toInt(&ok), 1});
            if (!ok || optDocuments.last().declared < 1)
                problems.append(QStringLiteral(".opt: no page count on a first page: ") + QString::fromUtf8(row));
        } else if (!f[3].isEmpty() || !f[6].isEmpty() || optDocuments.isEmpty()) {
            problems.append(QStringLiteral(".opt: a page that is no document's first has a break or count: ")
                            + QString::fromUtf8(row));
        } else {
            // The document's end moves to its latest page, and its line count grows by one.
            optDocuments.last().end = f[0];
            ++optDocuments.last().lines;
        }
        ++number;
    }
    for (const OptDocument &d : std::as_const(optDocuments)) {
        if (d.declared != d.lines)
            problems.append(QStringLiteral(".opt: %1 says %2 pages and has %3").arg(d.begin).arg(d.declared).arg(d.lines));
    }

    // The data load file: a row per document, the same documents.
    if (!dat.startsWith("\xEF\xBB\xBF"))
        problems.append(QStringLiteral(".dat: no byte-order mark"));
    // The rows are read after the first three bytes, where the byte-order mark belongs.
    QList<QByteArray> rows = crlfRows(dat.mid(3), QStringLiteral(".dat"), problems);
    QList<QStringList> table;
    for (const QByteArray &row : std::as_const(rows)) {
        QStringList fields = QString::fromUtf8(row).split(Separator);
        for (QString &field : fields) {
            // A field passes only if it is at least two characters long, starts and ends with
            // Quote and holds none between. Either way its first and last characters are taken off
            // before the characters inside are checked.
            if (field.size() < 2 || !field.startsWith(Quote) || !field.endsWith(Quote) || field.mid(1, field.size() - 2).contains(Quote))
                problems.append(QStringLiteral(".dat: a field not quoted whole: ") + field);
            field = field.mid(1, field.size() - 2);
            for (const QChar c : std::as_const(field)) {
                // Any character below 0x20 in a field's value is a problem, tabs and line breaks
                // included.
                if (c.unicode() < 0x20)
                    problems.append(QStringLiteral(".dat: a control character in a field"));
            }
        }
        // Rows of the wrong width are still kept in table, so positions keep lining up with the
        // .opt documents; the pairing below skips them.
        if (fields.size() != 5)
            problems.append(QStringLiteral(".dat: a row of %1 fields").arg(fields.size()));
        table.append(fields);
    }
    const QStringList header{QStringLiteral("BEGBATES"), QStringLiteral("ENDBATES"), QStringLiteral("PGCOUNT"),
                             QStringLiteral("FILENAME"), QStringLiteral("SOURCEPATH")};
    // The first row is removed only when it is the header, so a missing header leaves that row to
    // be counted among the documents.
    if (table.isEmpty() || table.first() != header)
        problems.append(QStringLiteral(".dat: not the header row"));
    else
        table.removeFirst();
    if (table.size() != optDocuments.size())
        problems.append(QStringLiteral(".dat has %1 documents, .opt %2").arg(table.size()).arg(optDocuments.size()));
    // Pairing stops at the shorter list; a difference in length was reported once just above.
    for (qsizetype i = 0; i < table.size() && i < optDocuments.size(); ++i) {
        const QStringList &f = table[i];
        if (f.size() != 5)
            continue;
        // PGCOUNT is read with toInt, so a value that is not a number becomes 0 and disagrees with
        // the .opt count.
        ValidatedDocument d{f[0], f[1], f[2].toInt(), f[3], f[4], {}};
        if (d.begin != optDocuments[i].begin || d.end != optDocuments[i].end || d.pages != optDocuments[i].lines)
            problems.append(QStringLiteral(".dat row %1 disagrees with .opt").arg(i + 1));
        v.documents.append(d);
    }

    // Nothing else: no image the load files do not name, no work left behind.
    QDirIterator it(folder + QStringLiteral("/IMAGES"), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    qsizetype files = 0;
    while (it.hasNext()) {
        // Paths are made relative with backslashes to match the names in .opt, such as
        // IMAGES\001\ABC000000001.tif.
        const QString relative = QDir(folder).relativeFilePath(it.next()).replace(u'/', u'\\');
        ++files;
        if (!v.images.contains(relative))
            problems.append(QStringLiteral("an image no load file names: ") + relative);
    }
    // The count catches an image .opt names twice while the folder holds it once, which the name
    // check alone would let pass.
    if (files != v.images.size())
        problems.append(QStringLiteral("%1 images for %2 names").arg(files).arg(v.images.size()));
    // Each document's text, named by its first page, in the folder of its first image.
    if (QFileInfo(folder + QStringLiteral("/TEXT")).isDir()) {
        QStringList texts;
        for (ValidatedDocument &d : v.documents) {
            // The folder number comes from the index in v.images of the document's first image: a
            // document whose first page is image 1500 has its text in TEXT\002.
            const qsizetype first = v.images.indexOf(QRegularExpression(QStringLiteral("^IMAGES\\\\[0-9]{3}\\\\") + d.begin + QStringLiteral("\\.tif$")));
            const QString relative = QStringLiteral("TEXT\\%1\\%2.txt").arg(first / 1000 + 1, 3, 10, QChar(u'0')).arg(d.begin);
            texts.append(relative);
            const QString path = folder + u'/' + QString(relative).replace(u'\\', u'/');
            // A link is refused, and a text file that cannot be read is a problem; otherwise its
            // bytes go into the document.
            if (QFileInfo(path).isSymLink() || !readAll(path, d.text))
                problems.append(QStringLiteral("no text: ") + relative);
        }
        // Every file under TEXT, hidden ones included, must be one of the names built above.
        QDirIterator text(folder + QStringLiteral("/TEXT"), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (text.hasNext()) {
            const QString relative = QDir(folder).relativeFilePath(text.next()).replace(u'/', u'\\');
            if (!texts.contains(relative))
                problems.append(QStringLiteral("a text no document has: ") + relative);
        }
    }
    // Leftover work folders are looked for directly in the production folder, hidden ones
    // included.
    if (!QDir(folder).entryList({QStringLiteral(".quorvane-work-*")}, QDir::AllEntries | QDir::Hidden).isEmpty())
        problems.append(QStringLiteral("a work folder was left"));
    return v;
}
