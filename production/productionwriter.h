#pragma once

#include "loadfiles.h"
#include "productionjournal.h"
#include "productionsettings.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Lays converted documents out as a production in its folder: each page moved to
// IMAGES/001/ABC000000001.tif, numbers running on across documents, its text beside them in
// TEXT/001/ABC000000001.txt, and at the end the load files and the report of what failed in DATA.
// A document is taken whole or not at all, so a failed one takes no numbers and the load files
// name only images that are there. Each finished document is in the production's record before
// the next, so an interrupted production goes on from there with the same numbers. No link under
// the production folder is followed (productionfiles.h), and only files the record names as this
// production's own are ever removed.
class ProductionWriter
{
public:
    explicit ProductionWriter(QString folder);

    // A new production (refused, with the reason in `why`, where IMAGES, DATA or TEXT is there
    // already, unless forced; where a production is recorded, always: forcing never writes over
    // another production), or the one recorded in the folder, resumed: what an interrupted
    // document left is cleared, and the numbers go on after the last whole document.
    bool begin(const ProductionJournal::Header &header, ProductionSettings::Start start, QString &why);
    // The settings it goes on with: those asked for, or on resuming those it began with.
    const ProductionJournal::Header &header() const { return m_header; }
    // On resuming: for each of `sources`, whether the production finished it before: nothing
    // when it is still to be made, else empty (placed) or why it failed. A document is known by
    // its bytes, wherever it lies now; one changed since is a new document. Each recorded
    // document answers for one source, the one at its recorded path first.
    QList<std::optional<QString>> finishedOf(const QStringList &sources);

    // Moves the document's pages (in page order) to their production names and writes its text
    // (if any). Empty when placed; otherwise why not, and nothing of it is left under a
    // production name.
    QString place(const QString &source, const QStringList &pages, const std::optional<QByteArray> &text = {});
    // A document that gave no pages, for the report.
    void fail(const QString &source, const QString &reason);

    // The number the next document placed begins with.
    qint64 next() const { return m_next; }

    // Writes the load files and the report, each appearing whole; false with `why` if one cannot
    // (the one there before is kept), or if the record could not be kept.
    bool finish(QString &why);

    const QList<ProducedDocument> &documents() const { return m_documents; }
    int failedCount() const { return int(m_failures.size()); }

    QString opticonPath() const;
    QString concordancePath() const;
    QString reportPath() const;

    // Takes a production back out of its folder, as its record names it: every image and text it
    // wrote (also of a document it was placing when it was killed), the load files, the report,
    // the record, and folders left empty. Files it did not write stay, whatever their names.
    static bool RollBack(const QString &folder, QString &why);
    // The first of the production's folders (IMAGES, DATA, TEXT) that `folder` holds, as a file,
    // folder or link; empty when it holds none.
    static QString PartIn(const QString &folder);
    // Removes the work folders an interrupted production left: they hold nothing it recorded.
    static void RemoveWorkFolders(const QString &folder);
    static QString WorkFolderTemplate(const QString &folder);
    // SHA-256 of the file's bytes, hexadecimal; empty when it cannot be read.
    static QByteArray Digest(const QString &path);

private:
    QString pathOf(const QString &relative) const; // relative to the production folder, with backslashes
    bool foldersFor(const QString &relative, bool make, QString &why) const;
    QStringList filesOf(const ProductionJournal::Entry &entry) const; // relative, with backslashes
    QString dataFile(const QString &suffix) const;
    void record(const ProductionJournal::Entry &entry);
    void takeBack(const QStringList &relatives) const;
    void noteRecordProblem(const QString &why);

    QString m_folder;
    ProductionJournal::Header m_header;
    ProductionJournal m_journal;
    QString m_journalProblem; // the first write to the record that failed
    qint64 m_next = 1;
    qint64 m_imagesWritten = 0; // folders count the images written, not the numbers
    QList<ProducedDocument> m_documents;
    QStringList m_failures; // report lines
    QList<ProductionJournal::Entry> m_finished; // recorded, to be found again on resuming
};
