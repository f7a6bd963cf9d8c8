#include "productionwriter.h"

#include "filechange.h"
#include "pathnames.h"
#include "productionfiles.h"
#include "runtimeerror.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QStringList Parts{QStringLiteral("IMAGES"), QStringLiteral("DATA"), QStringLiteral("TEXT")};

// One of the production's folders at its root: made now, or one there already (when allowed)
// that is a folder itself, not a link to one.
bool partFolder(const QString &folder, const QString &part, bool existingAllowed, QString &why)
{
    const QString path = JoinPath(folder, part);
    if (KindOf(path) == EntryKind::Folder && !existingAllowed) {
        why = QStringLiteral("the production folder already holds %1 (add --force to write into it)").arg(part);
        return false;
    }
    return PlainFolder(path, true, why);
}

void removeEmptyFolders(const QString &folder)
{
    for (const QString &part : Parts) {
        const QString path = JoinPath(folder, part);
        if (KindOf(path) != EntryKind::Folder)
            continue;
        for (const QString &sub : QDir(path).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden))
            QDir(path).rmdir(sub); // only when empty; a link is not a folder to rmdir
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

QString nativeAbsolute(const QString &path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

} // namespace

ProductionWriter::ProductionWriter(QString folder)
    : m_folder(std::move(folder))
{
}

QByteArray ProductionWriter::Digest(const QString &path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file) || file.error() != QFileDevice::NoError)
        return {};
    return hash.result().toHex();
}

bool ProductionWriter::begin(const ProductionJournal::Header &header, ProductionSettings::Start start, QString &why)
{
    if (start == ProductionSettings::Start::Resume) {
        ProductionJournal::Contents contents;
        if (!m_journal.resume(m_folder, contents, why))
            return false;
        m_header = contents.header;
        m_next = m_header.settings.numbers.start;
        for (const ProductionJournal::Entry &entry : std::as_const(contents.entries))
            record(entry);
        // What a document being placed when the production was interrupted left goes, so it can
        // be placed again under the same numbers; never a name a whole document holds.
        QStringList owned;
        for (const ProductionJournal::Entry &entry : std::as_const(contents.entries))
            owned += filesOf(entry);
        QStringList left;
        for (const ProductionJournal::Entry &entry : std::as_const(contents.unfinished)) {
            for (const QString &file : filesOf(entry)) {
                if (!owned.contains(file))
                    left.append(file);
            }
        }
        takeBack(left);
        return partFolder(m_folder, QStringLiteral("IMAGES"), true, why) && partFolder(m_folder, QStringLiteral("DATA"), true, why)
            && (!m_header.settings.text || partFolder(m_folder, QStringLiteral("TEXT"), true, why));
    }
    m_header = header;
    m_next = header.settings.numbers.start;
    const bool force = start == ProductionSettings::Start::Force;
    if (KindOf(ProductionJournal::PathIn(m_folder)) != EntryKind::Missing) {
        // Another production's record and load files stay as they are, resumable and removable.
        why = force ? QStringLiteral("the production folder holds a production already, which --force does not write over "
                                     "(add --resume to go on with it, or take it out first with --rollback)")
                    : QStringLiteral("the production folder holds a production already (add --resume to go on with it, "
                                     "or take it out first with --rollback)");
        return false;
    }
    return partFolder(m_folder, QStringLiteral("IMAGES"), force, why) && partFolder(m_folder, QStringLiteral("DATA"), force, why)
        && (!header.settings.text || partFolder(m_folder, QStringLiteral("TEXT"), force, why))
        && m_journal.create(m_folder, m_header, why);
}

QList<std::optional<QString>> ProductionWriter::finishedOf(const QStringList &sources)
{
    QList<std::optional<QString>> found(sources.size());
    if (m_finished.isEmpty())
        return found; // nothing recorded: no file needs reading
    QList<bool> taken(m_finished.size(), false);
    QList<QByteArray> digests;
    for (const QString &source : sources)
        digests.append(Digest(source));
    const auto answer = [&](qsizetype s, qsizetype e) {
        taken[e] = true;
        found[s] = m_finished[e].placed ? QString() : m_finished[e].reason;
    };
    // The same bytes at the same path first, then the same bytes moved elsewhere. A document
    // that could not be read then, and cannot now, is the one at its path.
    for (qsizetype s = 0; s < sources.size(); ++s) {
        const QString path = nativeAbsolute(sources[s]);
        for (qsizetype e = 0; e < m_finished.size(); ++e) {
            if (!taken[e] && m_finished[e].digest == digests[s] && m_finished[e].source == path) {
                answer(s, e);
                break;
            }
        }
    }
    for (qsizetype s = 0; s < sources.size(); ++s) {
        if (found[s] || digests[s].isEmpty())
            continue;
        for (qsizetype e = 0; e < m_finished.size(); ++e) {
            if (!taken[e] && m_finished[e].digest == digests[s]) {
                answer(s, e);
                break;
            }
        }
    }
    return found;
}

void ProductionWriter::record(const ProductionJournal::Entry &entry)
{
    m_finished.append(entry);
    if (!entry.placed) {
        m_failures.append(ConcordanceValue(entry.source) + u'\t' + ConcordanceValue(entry.reason));
        return;
    }
    m_documents.append(produced(m_header.settings.pageStamp(), entry));
    m_next = entry.first + entry.pages;
    m_imagesWritten = entry.firstImage + entry.pages;
}

QStringList ProductionWriter::filesOf(const ProductionJournal::Entry &entry) const
{
    const PageStamp stamp = m_header.settings.pageStamp();
    QStringList files;
    for (int page = 0; page < entry.pages; ++page)
        files.append(ProductionImagePath(entry.firstImage + page, stamp.key(entry.first + page)));
    if (entry.text)
        files.append(ProductionTextPath(entry.firstImage, stamp.key(entry.first)));
    return files;
}

// Removes files this production wrote, each only where every folder on its way is a folder
// itself (not a link to somewhere else) and it is a plain file.
void ProductionWriter::takeBack(const QStringList &relatives) const
{
    QString unused;
    for (const QString &relative : relatives) {
        if (foldersFor(relative, false, unused))
            RemovePlainFile(pathOf(relative));
    }
}

// The folders between the production folder and a file of it: each checked (and made, when
// `make`) as a folder of its own, never a link.
bool ProductionWriter::foldersFor(const QString &relative, bool make, QString &why) const
{
    const QStringList parts = relative.split(u'\\');
    QString path = m_folder;
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        path = JoinPath(path, parts[i]);
        if (!PlainFolder(path, make, why))
            return false;
    }
    return true;
}

QString ProductionWriter::pathOf(const QString &relative) const
{
    return JoinPath(m_folder, QDir::toNativeSeparators(QString(relative).replace(u'\\', u'/')));
}

void ProductionWriter::noteRecordProblem(const QString &why)
{
    if (m_journalProblem.isEmpty())
        m_journalProblem = why;
}

QString ProductionWriter::place(const QString &source, const QStringList &pages, const std::optional<QByteArray> &text)
{
    const ProductionNumbers &numbers = m_header.settings.numbers;
    const qint64 last = m_next + pages.size() - 1;
    if (pages.isEmpty())
        return QStringLiteral("no page to place");
    if (QString::number(last).size() > numbers.digits)
        return QStringLiteral("the production numbers of %1 digits run out").arg(numbers.digits);

    ProductionJournal::Entry entry;
    entry.source = nativeAbsolute(source);
    entry.digest = Digest(source);
    entry.first = m_next;
    entry.pages = int(pages.size());
    entry.firstImage = m_imagesWritten;
    entry.text = text.has_value();

    // Every name free before anything is moved: a name taken (by a file, a folder or a link) is
    // someone else's, and stays theirs. So whatever the record then says this document placed is
    // this production's own.
    const QStringList files = filesOf(entry);
    QString why;
    for (const QString &relative : files) {
        if (!foldersFor(relative, true, why))
            return why;
        if (KindOf(pathOf(relative)) != EntryKind::Missing)
            return QStringLiteral("the name is taken: ") + QDir::toNativeSeparators(pathOf(relative));
    }
    if (!m_journal.beginPlacing(entry, why)) {
        noteRecordProblem(why);
        return why;
    }

    QStringList placed;
    for (qsizetype i = 0; i < pages.size() && why.isEmpty(); ++i) {
        const QString target = pathOf(files[i]);
        try {
            MoveFileIfMissing(pages[i], target);
            placed.append(target);
        } catch (const RuntimeError &error) {
            why = error.description();
        }
    }
    if (why.isEmpty() && text && WriteNewFile(pathOf(files.last()), *text, why))
        placed.append(pathOf(files.last()));
    entry.placed = why.isEmpty();
    QString unrecorded;
    if (entry.placed && !m_journal.endPlacing(entry, unrecorded)) {
        // Not recorded whole: taken back, so the record never misses a file that is there.
        why = unrecorded;
        noteRecordProblem(unrecorded);
        entry.placed = false;
    }
    if (!entry.placed) {
        // Whole or not at all: the numbers go to the next document.
        for (const QString &file : std::as_const(placed))
            RemovePlainFile(file); // ours, moved or written there just now
        if (!m_journal.endPlacing(entry, unrecorded))
            noteRecordProblem(unrecorded); // left as begun: a resume or a rollback clears it
        return why;
    }
    record(entry);
    return {};
}

void ProductionWriter::fail(const QString &source, const QString &reason)
{
    ProductionJournal::Entry entry;
    entry.source = nativeAbsolute(source);
    entry.digest = Digest(source);
    entry.reason = reason;
    QString unrecorded;
    if (!m_journal.appendFailure(entry, unrecorded))
        noteRecordProblem(unrecorded);
    record(entry);
}

bool ProductionWriter::finish(QString &why)
{
    QByteArray report;
    for (const QString &line : std::as_const(m_failures))
        report += line.toUtf8() + "\r\n";
    if (!PlainFolder(JoinPath(m_folder, QStringLiteral("DATA")), true, why)
        || !WriteWholeFile(opticonPath(), OpticonLoadFile(m_documents), why)
        || !WriteWholeFile(concordancePath(), ConcordanceLoadFile(m_documents), why)
        || !WriteWholeFile(reportPath(), report, why))
        return false;
    if (!m_journalProblem.isEmpty()) {
        why = m_journalProblem + QStringLiteral(" (the load files name what is whole, but the production could not be recorded: "
                                                "it cannot be resumed)");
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
    ProductionJournal::Contents contents;
    if (!ProductionJournal::Read(folder, contents, why))
        return false;
    writer.m_header = contents.header;
    QStringList files;
    for (const ProductionJournal::Entry &entry : std::as_const(contents.entries))
        files += writer.filesOf(entry);
    for (const ProductionJournal::Entry &entry : std::as_const(contents.unfinished))
        files += writer.filesOf(entry);
    writer.takeBack(files);
    if (KindOf(JoinPath(folder, QStringLiteral("DATA"))) == EntryKind::Folder) {
        for (const QString &file : {writer.opticonPath(), writer.concordancePath(), writer.reportPath()})
            RemovePlainFile(file);
    }
    RemoveWorkFolders(folder);
    removeEmptyFolders(folder);
    if (!RemovePlainFile(ProductionJournal::PathIn(folder))) {
        why = QStringLiteral("cannot remove ") + QDir::toNativeSeparators(ProductionJournal::PathIn(folder));
        return false;
    }
    return true;
}

QString ProductionWriter::PartIn(const QString &folder)
{
    for (const QString &part : Parts) {
        if (KindOf(JoinPath(folder, part)) != EntryKind::Missing)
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
        if (KindOf(JoinPath(folder, name)) == EntryKind::Folder)
            QDir(JoinPath(folder, name)).removeRecursively();
    }
}
