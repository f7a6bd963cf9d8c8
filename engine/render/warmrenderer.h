#pragma once

#include "imageprofile.h"
#include "pageselection.h"
#include "rendernotes.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class ChildProcess;
class StagingArea;

// One Ghostscript kept running through a run and fed one staged document after another: starting
// Ghostscript costs more than rendering a one-page document does. It renders exactly what the
// shipped script would (the same device, resolution, compression and options) and leaves the
// document folder as the script leaves it after a clean render: pages current00001.tif... and
// the staged copy gone.
//
// Only a clean render counts. A document that fails, or makes Ghostscript say anything at all,
// is handed back with its pages removed and its staged copy in place, for the script to render
// again and to give its verdict and reasons exactly as it would have alone.
class WarmRenderer
{
public:
    // `ghostscript`: the program started, a full path where it must not be searched for.
    // `profile`: the image each page becomes, as the script is told it.
    WarmRenderer(StagingArea &staging, const QString &ghostscript, const ImageProfile &profile, qint64 memoryLimit);
    ~WarmRenderer();

    WarmRenderer(const WarmRenderer &) = delete;
    WarmRenderer &operator=(const WarmRenderer &) = delete;

    // Starts rendering the staged document in `documentFolder` (starting Ghostscript first if it
    // is not running): all its pages, or those of `pages` (closed ranges inside the document);
    // stamped, when `stamp` is a stamp's program (see StampProgram) for the whole document.
    // False when it could not be handed over: nothing was done to the folder.
    bool begin(const QString &documentFolder, const QList<PageRange> &pages = {}, const QByteArray &stamp = {});
    // A document begun and not yet finished.
    bool busy() const { return !m_document.isEmpty(); }
    // False once Ghostscript could not be started: the script is left to find out why.
    bool usable() const { return m_usable; }

    // Waits for the document begun, keeping the window responsive (`onTick` every 100 ms). True
    // when it rendered cleanly; false leaves the folder for the script (see above). Past
    // `deadline` Ghostscript is ended, and started again for the next document.
    bool finish(const std::function<void()> &onTick = {},
                const QDeadlineTimer &deadline = QDeadlineTimer(QDeadlineTimer::Forever));
    // Gives up the document begun: Ghostscript is ended, to be started again for the next one.
    void abandon();
    // What it substituted or repaired in the document it last finished cleanly.
    RenderNotes notes() const { return m_notes; }

private:
    bool startRenderer(const QString &runFolder);
    void endRenderer();

    StagingArea &m_staging;
    QString m_ghostscript;
    ImageProfile m_profile;
    qint64 m_memoryLimit;
    std::unique_ptr<ChildProcess> m_gs;
    QString m_ownFolder;   // its temporary folder, in the run's staging folder
    QString m_runFolder;   // the only folder it may read and write
    QByteArray m_marker;   // ends its answer for each document; unguessable to a document
    QString m_document;
    QList<int> m_pages; // the document's numbers of the pages asked for; empty: all
    RenderNotes m_notes;
    bool m_usable = true;
};
