/*
 * Lays converted page files out as a numbered production. begin makes IMAGES and DATA, place moves
 * one document's pages to numbered names and records the document, fail keeps a report line, and
 * finish writes the two load files and the failure report into DATA. The next number and the image
 * count change only after a whole document is placed. A document that fails therefore takes no
 * numbers and leaves none of its files under production names.
 */
#include "productionwriter.h"

#include "filechange.h"
#include "pathnames.h"
#include "runtimeerror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// A folder of ours to put files in: made now, or (forced) one there already that is not a link.
bool makeFolder(const QString &path, bool existingAllowed, QString &why)
{
    const QFileInfo info(path);
    // A link is refused even if it points at a folder, so nothing is written through it.
    if (info.isSymLink() || (info.exists() && !info.isDir())) {
        why = QStringLiteral("not a folder: ") + path;
        return false;
    }
    if (info.exists()) {
        if (existingAllowed)
            return true;
        why = QStringLiteral("the production folder already holds %1 (add --force to write into it)").arg(info.fileName());
        return false;
    }
    if (!QDir().mkdir(path)) {
        why = QStringLiteral("cannot make the folder ") + path;
        return false;
    }
    return true;
}

bool writeWhole(const QString &path, const QByteArray &bytes, QString &why)
{
    QSaveFile file(path);
    // QSaveFile writes to a temporary file that replaces the target only on commit, so the file
    // appears whole or not at all; a short write also counts as failure.
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    why = QStringLiteral("cannot write ") + path + QStringLiteral(": ") + file.errorString();
    return false;
}

} // namespace

ProductionWriter::ProductionWriter(QString folder, ProductionNumbers numbers)
    : m_folder(std::move(folder))
    , m_numbers(std::move(numbers))
    , m_next(m_numbers.start)
{
}

bool ProductionWriter::begin(bool force, QString &why)
{
    return makeFolder(JoinPath(m_folder, QStringLiteral("IMAGES")), force, why)
        && makeFolder(JoinPath(m_folder, QStringLiteral("DATA")), force, why);
}

QString ProductionWriter::imageFile(const QString &relative) const
{
    // Either slash in the relative path is accepted; both become '/' and then native separators.
    return JoinPath(m_folder, QDir::toNativeSeparators(QString(relative).replace(u'\\', u'/')));
}

QString ProductionWriter::place(const QString &source, const QStringList &pages)
{
    // For example, with m_next 1 and three pages, last is 3; with 9 digits, a last of 1000000000
    // has 10 characters and is refused before any file moves.
    const qint64 last = m_next + pages.size() - 1;
    if (pages.isEmpty())
        return QStringLiteral("no page to place");
    if (QString::number(last).size() > m_numbers.digits)
        return QStringLiteral("the production numbers of %1 digits run out").arg(m_numbers.digits);

    ProducedDocument document;
    document.source = QDir::toNativeSeparators(QFileInfo(source).absoluteFilePath());
    QStringList placed;
    QString why;
    for (qsizetype i = 0; i < pages.size(); ++i) {
        const QString key = ProductionKey(m_numbers.prefix, m_next + i, m_numbers.digits);
        // The image folder follows the count of images already written, not the production number,
        // so a production starting at a high number still begins in its first folder.
        const QString relative = ProductionImagePath(m_imagesWritten + i, key);
        const QString target = imageFile(relative);
        if (!makeFolder(GetParentFolder(target), true, why))
            break;
        try {
            // A RuntimeError from the move ends the loop, with its description as the reason.
            MoveFileIfMissing(pages[i], target);
        } catch (const RuntimeError &error) {
            why = error.description();
            break;
        }
        placed.append(target);
        document.keys.append(key);
        document.images.append(relative);
    }
    if (!why.isEmpty()) {
        // Whole or not at all: the numbers go to the next document.
        for (const QString &file : std::as_const(placed))
            QFile::remove(file); // ours, moved there just now
        return why;
    }
    // Reached only when every page moved, so numbers and counts advance once per whole document.
    m_next = last + 1;
    m_imagesWritten += pages.size();
    m_documents.append(document);
    return {};
}

void ProductionWriter::fail(const QString &source, const QString &reason)
{
    // Source path and reason are separated by a tab, each passed through ConcordanceValue.
    m_failures.append(ConcordanceValue(QDir::toNativeSeparators(QFileInfo(source).absoluteFilePath()))
                      + u'\t' + ConcordanceValue(reason));
}

bool ProductionWriter::finish(QString &why)
{
    QByteArray report;
    for (const QString &line : std::as_const(m_failures))
        report += line.toUtf8() + "\r\n";
    // The writes short-circuit: if one fails, the later files are not written and `why` names the
    // first failure.
    return writeWhole(opticonPath(), OpticonLoadFile(m_documents), why)
        && writeWhole(concordancePath(), ConcordanceLoadFile(m_documents), why)
        && writeWhole(reportPath(), report, why);
}

QString ProductionWriter::opticonPath() const
{
    return JoinPath(m_folder, QStringLiteral("DATA/") + m_numbers.prefix + QStringLiteral(".opt"));
}

QString ProductionWriter::concordancePath() const
{
    return JoinPath(m_folder, QStringLiteral("DATA/") + m_numbers.prefix + QStringLiteral(".dat"));
}

QString ProductionWriter::reportPath() const
{
    return JoinPath(m_folder, QStringLiteral("DATA/") + m_numbers.prefix + QStringLiteral("-failed.txt"));
}
