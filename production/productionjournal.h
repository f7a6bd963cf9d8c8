#pragma once

#include "imageprofile.h"
#include "productionsettings.h"

#include <QFile>
#include <QList>
#include <QString>

// A production's own record, kept at its root: what it was asked to be, and a line for every
// document as it is finished, on disk before the next document is placed. An interrupted
// production is resumed from it with the same numbers, or rolled back by it; the load files are
// written from it, so they name only documents whose every page is in place.
class ProductionJournal
{
public:
    struct Entry
    {
        bool placed = false;
        QString source;       // the PDF
        qint64 first = 0;     // placed: its first production number
        int pages = 0;        //         its pages
        qint64 firstImage = 0; //        the index of its first image (folders count images)
        QString reason;       // failed: why
    };

    // What a production keeps of its settings: enough to go on exactly as it began.
    struct Header
    {
        ProductionSettings settings; // folder and start mode not kept
        ImageProfile profile;
    };

    static QString FileName(); // at the production's root
    static QString PathIn(const QString &productionFolder);

    // Starts a new record (replacing one a forced production finds there).
    bool create(const QString &productionFolder, const Header &header, QString &why);
    // Reads an existing record and keeps it open for more; a line cut short by an interruption is
    // dropped (its document was not finished).
    bool resume(const QString &productionFolder, Header &header, QList<Entry> &entries, QString &why);
    // Reads a record without opening it for more.
    static bool Read(const QString &productionFolder, Header &header, QList<Entry> &entries, QString &why);

    // Adds a line and waits until it is on disk.
    bool append(const Entry &entry, QString &why);

private:
    bool openForMore(const QString &productionFolder, QString &why);
    bool write(const QByteArray &bytes, QString &why);

    QFile m_file;
};
