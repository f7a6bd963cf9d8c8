#pragma once

#include "imageprofile.h"
#include "productionsettings.h"

#include <QFile>
#include <QList>
#include <QString>

// A production's own record, kept at its root: what it was asked to be, and lines for every
// document as it is finished, on disk before the next document is placed. An interrupted
// production is resumed from it with the same numbers, or rolled back by it; the load files are
// written from it, so they name only documents whose every page is in place.
//
// Placing a document is written twice: `placing` (what it is about to write, before the first
// file is moved) and `placed` once every file is there. So the record names exactly the files
// this production wrote, also those of a document it was killed while placing, and nothing
// else of the same shape. Every line carries a check over itself and the line before it: a
// record changed by hand is refused, not trusted.
class ProductionJournal
{
public:
    struct Entry
    {
        bool placed = false;
        QString source;        // the PDF
        QByteArray digest;     // SHA-256 of its bytes, hexadecimal; empty when it could not be read
        qint64 first = 0;      // placed: its first production number
        int pages = 0;         //         its pages
        qint64 firstImage = 0; //         the index of its first image (folders count images)
        bool text = false;     //         its text file was written
        QString reason;        // failed: why
    };

    // What a production keeps of its settings: enough to go on exactly as it began.
    struct Header
    {
        ProductionSettings settings; // folder and start mode not kept
        ImageProfile profile;
    };

    // What a record holds: its documents, and the documents it began placing and never finished
    // (killed meanwhile, or taken back): what of those is still on disk is its own to remove.
    struct Contents
    {
        Header header;
        QList<Entry> entries;
        QList<Entry> unfinished;
    };

    static QString FileName(); // at the production's root
    static QString PathIn(const QString &productionFolder);

    // Starts a new record; never over one there.
    bool create(const QString &productionFolder, const Header &header, QString &why);
    // Reads an existing record and keeps it open for more; a line cut short by an interruption is
    // dropped (its document was not finished).
    bool resume(const QString &productionFolder, Contents &contents, QString &why);
    // Reads a record without opening it for more.
    static bool Read(const QString &productionFolder, Contents &contents, QString &why);

    // Before the first file of a placed document is moved, and after its last: each line on disk
    // before it returns. A line that cannot be written whole is taken back out.
    bool beginPlacing(const Entry &entry, QString &why);
    bool endPlacing(const Entry &entry, QString &why);
    // A document that failed.
    bool appendFailure(const Entry &entry, QString &why);

private:
    bool openForMore(const QString &productionFolder, QString &why);
    bool write(const QByteArray &content, QString &why);

    QFile m_file;
    QByteArray m_check; // the last line's check, which the next one's covers
};
