#include "productionwriter.h"

#include "filechange.h"
#include "fileprobe.h"
#include "pathnames.h"
#include "runtimeerror.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

namespace {

const QStringList Parts{QStringLiteral("IMAGES"), QStringLiteral("DATA"), QStringLiteral("TEXT")};

// A folder of ours to put files in: made now, or one there already that is not a link.
bool makeFolder(const QString &path, bool existingAllowed, QString &why)
{
    const QFileInfo info(path);
    if (info.isSymLink() || (info.exists() && !info.isDir())) {
        why = QStringLiteral("not a folder: ") + QDir::toNativeSeparators(path);
        return false;
    }
    if (info.exists()) {
        if (existingAllowed)
            return true;
        why = QStringLiteral("the production folder already holds %1 (add --force to write into it)").arg(info.fileName());
        return false;
    }
    if (!QDir().mkdir(path)) {
        why = QStringLiteral("cannot make the folder ") + QDir::toNativeSeparators(path);
        return false;
    }
    return true;
}

bool writeWhole(const QString &path, const QByteArray &bytes, QString &why)
{
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    why = QStringLiteral("cannot write ") + QDir::toNativeSeparators(path) + QStringLiteral(": ") + file.errorString();
    return false;
}

// A new file, never one there already nor through a link.
bool writeNew(const QString &path, const QByteArray &bytes, QString &why)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly) && file.write(bytes) == bytes.size() && file.flush()) {
        file.close();
        return true;
    }
    why = QStringLiteral("cannot write ") + QDir::toNativeSeparators(path) + QStringLiteral(": ") + file.errorString();
    if (file.isOpen()) {
        file.close();
        QFile::remove(path);
    }
    return false;
}

// The files of a production's numbers in IMAGES/NNN or TEXT/NNN, with the number each holds.
void forEachNumbered(const QString &folder, const ProductionNumbers &numbers,
                     const std::function<void(const QString &path, qint64 number)> &visit)
{
    const QRegularExpression name(QStringLiteral("^%1([0-9]{%2})\\.(tif|txt)$")
                                      .arg(QRegularExpression::escape(numbers.prefix))
                                      .arg(numbers.digits));
    for (const QString &part : {QStringLiteral("IMAGES"), QStringLiteral("TEXT")}) {
        QDirIterator files(JoinPath(folder, part), QDir::Files | QDir::System | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            const QRegularExpressionMatch match = name.match(files.fileName());
            if (match.hasMatch())
                visit(path, match.captured(1).toLongLong());
        }
    }
}

void removeEmptyFolders(const QString &folder)
{
    for (const QString &part : Parts) {
        const QString path = JoinPath(folder, part);
        if (QFileInfo(path).isSymLink())
            continue;
        for (const QString &sub : QDir(path).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            QDir(path).rmdir(sub); // only when empty
        QDir(folder).rmdir(part);
    }
}

// The stamp's key names each page's file: the number drawn on a page is its file's name.
ProducedDocument produced(const PageStamp &stamp, const ProductionJournal::Entry &entry)
{
    ProducedDocument document;
    document.source = entry.source;
    for (int page = 0; page < entry.pages; ++page) {
        const QString key = stamp.key(entry.first + page);
        document.keys.append(key);
        document.images.append(ProductionImagePath(entry.firstImage + page, key));
    }
    return document;
}

} // namespace

ProductionWriter::ProductionWriter(QString folder)
    : m_folder(std::move(folder))
{
}

bool ProductionWriter::begin(const ProductionJournal::Header &header, ProductionSettings::Start start, QString &why)
{
    if (start == ProductionSettings::Start::Resume) {
        QList<ProductionJournal::Entry> entries;
        if (!m_journal.resume(m_folder, m_header, entries, why))
            return false;
        m_next = m_header.settings.numbers.start;
        for (const ProductionJournal::Entry &entry : std::as_const(entries))
            record(entry);
        clearBeyondRecord();
        return makeFolder(JoinPath(m_folder, QStringLiteral("IMAGES")), true, why)
            && makeFolder(JoinPath(m_folder, QStringLiteral("DATA")), true, why)
            && (!m_header.settings.text || makeFolder(JoinPath(m_folder, QStringLiteral("TEXT")), true, why));
    }
    m_header = header;
    m_next = header.settings.numbers.start;
    const bool force = start == ProductionSettings::Start::Force;
    if (!force && QFileInfo::exists(ProductionJournal::PathIn(m_folder))) {
        why = QStringLiteral("the production folder holds a production already (add --resume to go on with it, or --force to write into it)");
        return false;
    }
    return makeFolder(JoinPath(m_folder, QStringLiteral("IMAGES")), force, why)
        && makeFolder(JoinPath(m_folder, QStringLiteral("DATA")), force, why)
        && (!header.settings.text || makeFolder(JoinPath(m_folder, QStringLiteral("TEXT")), force, why))
        && m_journal.create(m_folder, m_header, why);
}

bool ProductionWriter::isFinished(const QString &source, QString *failure) const
{
    const auto found = m_finished.constFind(QDir::toNativeSeparators(QFileInfo(source).absoluteFilePath()));
    if (found == m_finished.cend())
        return false;
    if (failure)
        *failure = *found;
    return true;
}

void ProductionWriter::record(const ProductionJournal::Entry &entry)
{
    m_finished.insert(entry.source, entry.placed ? QString() : entry.reason);
    if (!entry.placed) {
        m_failures.append(ConcordanceValue(entry.source) + u'\t' + ConcordanceValue(entry.reason));
        return;
    }
    m_documents.append(produced(m_header.settings.pageStamp(), entry));
    m_next = entry.first + entry.pages;
    m_imagesWritten = entry.firstImage + entry.pages;
}

// Whatever carries a number not yet recorded was left by a document interrupted while it was
// being placed: it goes, so the document can be placed again under the same numbers.
void ProductionWriter::clearBeyondRecord() const
{
    forEachNumbered(m_folder, m_header.settings.numbers, [this](const QString &path, qint64 number) {
        if (number >= m_next)
            QFile::remove(path);
    });
}

QString ProductionWriter::pathOf(const QString &relative) const
{
    return JoinPath(m_folder, QDir::toNativeSeparators(QString(relative).replace(u'\\', u'/')));
}

QString ProductionWriter::textFile(qint64 imageIndex, const QString &key) const
{
    return pathOf(ProductionTextPath(imageIndex, key));
}

QString ProductionWriter::place(const QString &source, const QStringList &pages, const std::optional<QByteArray> &text)
{
    const ProductionNumbers &numbers = m_header.settings.numbers;
    const PageStamp stamp = m_header.settings.pageStamp();
    const qint64 last = m_next + pages.size() - 1;
    if (pages.isEmpty())
        return QStringLiteral("no page to place");
    if (QString::number(last).size() > numbers.digits)
        return QStringLiteral("the production numbers of %1 digits run out").arg(numbers.digits);

    ProductionJournal::Entry entry;
    entry.placed = true;
    entry.source = QDir::toNativeSeparators(QFileInfo(source).absoluteFilePath());
    entry.first = m_next;
    entry.pages = int(pages.size());
    entry.firstImage = m_imagesWritten;

    QStringList placed;
    QString why;
    for (qsizetype i = 0; i < pages.size() && why.isEmpty(); ++i) {
        const QString key = stamp.key(m_next + i);
        const QString target = pathOf(ProductionImagePath(m_imagesWritten + i, key));
        if (!makeFolder(GetParentFolder(target), true, why))
            break;
        try {
            MoveFileIfMissing(pages[i], target);
            placed.append(target);
        } catch (const RuntimeError &error) {
            why = error.description();
        }
    }
    if (why.isEmpty() && text) {
        const QString target = textFile(m_imagesWritten, stamp.key(m_next));
        if (makeFolder(GetParentFolder(target), true, why) && writeNew(target, *text, why))
            placed.append(target);
    }
    if (!why.isEmpty()) {
        // Whole or not at all: the numbers go to the next document.
        for (const QString &file : std::as_const(placed))
            QFile::remove(file); // ours, moved or written there just now
        return why;
    }
    QString unrecorded;
    if (!m_journal.append(entry, unrecorded) && m_journalProblem.isEmpty())
        m_journalProblem = unrecorded;
    record(entry);
    return {};
}

void ProductionWriter::fail(const QString &source, const QString &reason)
{
    ProductionJournal::Entry entry;
    entry.source = QDir::toNativeSeparators(QFileInfo(source).absoluteFilePath());
    entry.reason = reason;
    QString unrecorded;
    if (!m_journal.append(entry, unrecorded) && m_journalProblem.isEmpty())
        m_journalProblem = unrecorded;
    record(entry);
}

bool ProductionWriter::finish(QString &why)
{
    QByteArray report;
    for (const QString &line : std::as_const(m_failures))
        report += line.toUtf8() + "\r\n";
    if (!writeWhole(opticonPath(), OpticonLoadFile(m_documents), why)
        || !writeWhole(concordancePath(), ConcordanceLoadFile(m_documents), why)
        || !writeWhole(reportPath(), report, why))
        return false;
    if (!m_journalProblem.isEmpty()) {
        why = m_journalProblem + QStringLiteral(" (the production is whole, but could not be resumed)");
        return false;
    }
    return true;
}

QString ProductionWriter::dataFile(const QString &suffix) const
{
    return JoinPath(m_folder, QStringLiteral("DATA/") + m_header.settings.numbers.prefix + suffix);
}

QString ProductionWriter::opticonPath() const
{
    return dataFile(QStringLiteral(".opt"));
}

QString ProductionWriter::concordancePath() const
{
    return dataFile(QStringLiteral(".dat"));
}

QString ProductionWriter::reportPath() const
{
    return dataFile(QStringLiteral("-failed.txt"));
}

bool ProductionWriter::RollBack(const QString &folder, QString &why)
{
    ProductionWriter writer(folder);
    QList<ProductionJournal::Entry> entries;
    if (!ProductionJournal::Read(folder, writer.m_header, entries, why))
        return false;
    // Every number from the first: what the record names, and what a document being placed left.
    writer.m_next = writer.m_header.settings.numbers.start;
    writer.clearBeyondRecord();
    for (const QString &file : {writer.opticonPath(), writer.concordancePath(), writer.reportPath()})
        QFile::remove(file);
    RemoveWorkFolders(folder);
    removeEmptyFolders(folder);
    if (!QFile::remove(ProductionJournal::PathIn(folder))) {
        why = QStringLiteral("cannot remove ") + ProductionJournal::PathIn(folder);
        return false;
    }
    return true;
}

QString ProductionWriter::PartIn(const QString &folder)
{
    for (const QString &part : Parts) {
        if (FileExists(JoinPath(folder, part)))
            return part;
    }
    return {};
}

QString ProductionWriter::WorkFolderTemplate(const QString &folder)
{
    return JoinPath(folder, QStringLiteral(".quorvane-work-XXXXXX"));
}

void ProductionWriter::RemoveWorkFolders(const QString &folder)
{
    const QStringList stale = QDir(folder).entryList({QStringLiteral(".quorvane-work-*")}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString &name : stale) {
        if (!QFileInfo(JoinPath(folder, name)).isSymLink())
            QDir(JoinPath(folder, name)).removeRecursively();
    }
}
