/*
 * Drives one conversion run. convertAll checks the list and the output folder, prepares staging,
 * and freezes the list and the choices into the context's job. It then converts the documents in
 * list order until Stop is asked, resets the window, and reports a summary. For each document,
 * convertDocument derives the output name, lets RenderAhead start the documents after it, renders
 * with Acrobat or Ghostscript, joins the pages if asked, and passes the outcome to settle, which
 * counts it and writes the list status. Per-document state lives in the context and is cleared
 * before each render. Stop can arrive through any event handled meanwhile, so it is checked after
 * each point that can let it in.
 */
#include "conversionrun.h"

#include "acrobatbackend.h"
#include "childprocess.h"
#include "conversionview.h"
#include "dialogs.h"
#include "enginecontext.h"
#include "fileprobe.h"
#include "gsbackend.h"
#include "jobentries.h"
#include "multipage.h"
#include "operation.h"
#include "pdfpagecount.h"
#include "pathnames.h"
#include "progressbar.h"
#include "renderahead.h"
#include "runtimeerror.h"
#include "stagingarea.h"
#include "warmrenderers.h"

#include <QCoreApplication>
#include <QScopeGuard>

#include <algorithm>

namespace {

// Option 1 wins over option 2. With neither selected the method is None, convertDocument renders
// nothing, and the document fails.
ConversionJob::Method methodOf(const ConversionView &view)
{
    if (view.isOptionSelected(1))
        return ConversionJob::Method::Acrobat;
    return view.isOptionSelected(2) ? ConversionJob::Method::Ghostscript : ConversionJob::Method::None;
}

// Option 5 wins over option 6. With neither selected the output name stays empty, and the document
// fails without a render.
ConversionJob::Destination destinationOf(const ConversionView &view)
{
    if (view.isOptionSelected(5))
        return ConversionJob::Destination::Folder;
    return view.isOptionSelected(6) ? ConversionJob::Destination::BesideSource : ConversionJob::Destination::None;
}

} // namespace

ConversionRun::ConversionRun(EngineContext &context)
    : m_context(context)
    , m_renderers(DefaultRenderers())
{
}

ConversionRun::~ConversionRun() = default;

// The events handled during a run can deliver a second click, which is ignored. The teardown
// repeats convertAll's own, so the state is reset however convertAll returns.
void ConversionRun::PushButton2_Click()
{
    if (m_isConverting)
        return;
    m_isConverting = true;
    m_context.stopRequested = false;
    convertAll();
    m_ahead.reset();
    m_context.warmRenderers = nullptr;
    m_warm.reset();
    m_context.dialogs.setQuiet(false);
    m_isConverting = false;
}

// Does nothing outside a run or after a first Stop. Ahead renders are stopped and every child is
// killed, so the document being waited for returns at once.
void ConversionRun::stop()
{
    if (!m_isConverting || m_context.stopRequested)
        return;
    m_context.stopRequested = true;
    if (m_ahead)
        m_ahead->stopAll();
    ChildProcess::killAll(); // the renderer or joiner being waited for
}

void ConversionRun::convertAll()
{
    Operation op(m_context.dialogs, QStringLiteral("Plinthar2021/08/31.Form1.PushButton2_Click"));
    ConversionView &view = m_context.view;
    op.step(102, [] {});
    op.step(104, [] { QCoreApplication::processEvents(); });

    bool empty = false;
    // The message shows only when the step reports success and the list is empty.
    if (op.step(108, [&] { empty = view.jobList().count() == 0; }) && empty) {
        op.step(214, [&] { m_context.dialogs.message(QStringLiteral("No files added.")); });
        return;
    }
    bool folderMissing = false;
    // With option 6 (beside the source) the output folder is not used, so its absence does not
    // block the run.
    op.step(110, [&] { folderMissing = !IsFolder(view.outputFolderText()) && !view.isOptionSelected(6); });
    if (folderMissing) {
        op.step(212, [&] {
            m_context.dialogs.message(QStringLiteral("Folder does not exist. Please select another folder."));
        });
        return;
    }

    op.step(112, [&] { view.setPointer(Pointer::Hourglass); });
    view.setConverting(true);
    m_noStaging = false;
    // privateFolder is called only to create the area now. A failure is remembered in m_noStaging
    // and rethrown for the step to handle.
    op.step(118, [&] {
        try {
            m_context.staging().privateFolder();
        } catch (const RuntimeError &) {
            m_noStaging = true; // said here once; each document then fails without a report of its own
            throw;
        }
        if (const QString notice = m_context.staging().takeNotice(); !notice.isEmpty())
            m_context.dialogs.message(notice); // what was refused, once, with its path
        PlaceConverter(m_context, false);
    });

    // The job: the entries there are now, and the choices as they are now.
    int count = 0;
    // The job is a snapshot, so later edits to the list or the options do not change this run.
    // renderers is at least 1 even when m_renderers is 0 or negative.
    op.step(124, [&] {
        count = view.jobList().count();
        ConversionJob job;
        for (int i = 1; i <= count; ++i)
            job.documents.append(view.jobList().text(i));
        job.method = methodOf(view);
        job.multipage = view.isOptionSelected(4);
        job.destination = destinationOf(view);
        job.outputFolder = view.outputFolderText();
        job.profile = view.imageProfile();
        job.renderers = std::max(1, m_renderers);
        job.dontStopForFailures = m_dontStop;
        m_context.job = job;
    });
    // The backends reach the warm renderers through the context's pointer, and that pointer is
    // cleared before the object goes.
    m_warm = std::make_unique<WarmRenderers>(m_context);
    m_context.warmRenderers = m_warm.get();
    m_ahead = std::make_unique<RenderAhead>(m_context);
    m_converted = m_failed = 0;
    m_outputNames.clear();
    for (int i = 1; i <= count; ++i)
        view.setDocumentStatus(i, QStringLiteral("Waiting"));
    // With dontStopForFailures, messages are noted instead of shown, and settle takes a failure's
    // reason from them.
    m_context.dialogs.setQuiet(m_context.job.dontStopForFailures);
    int stoppedAt = 0;
    // Stop is checked before and after each document. With 5 documents and a Stop during the 3rd,
    // stoppedAt is 3, and documents 3, 4 and 5 show Stopped.
    for (int i = 1; i <= count; ++i) {
        if (!m_context.stopRequested)
            convertDocument(op, i);
        if (m_context.stopRequested) {
            stoppedAt = i;
            break;
        }
    }
    // RenderAhead goes first. The context's pointer is cleared before the WarmRenderers it points
    // to is destroyed.
    m_ahead.reset();
    m_context.warmRenderers = nullptr;
    m_warm.reset();
    m_context.dialogs.setQuiet(false);
    if (stoppedAt) {
        for (int i = stoppedAt; i <= count; ++i)
            view.setDocumentStatus(i, QStringLiteral("Stopped"));
    }

    view.setConverting(false);
    op.step(200, [&] { view.setPointer(Pointer::Default); });
    op.step(202, [&] { view.progressBar().setValue(0); });
    op.step(204, [&] { view.progressBar().setText(QStringLiteral("Progress Bar")); });
    // A stopped run reports how many documents were converted. A failure count is given only when
    // failures did not stop the run; otherwise the message is just "Done."
    op.step(210, [&] {
        if (stoppedAt)
            m_context.dialogs.message(QStringLiteral("Stopped. %1 of %2 documents were converted; the rest were not.")
                                          .arg(m_converted)
                                          .arg(count));
        else if (m_context.job.dontStopForFailures && m_failed > 0)
            m_context.dialogs.message(QStringLiteral("Done. %1 converted, %2 failed: see the list").arg(m_converted).arg(m_failed));
        else
            m_context.dialogs.message(QStringLiteral("Done."));
    });
}

void ConversionRun::convertDocument(Operation &op, int i)
{
    ConversionView &view = m_context.view;
    const ConversionJob &job = m_context.job;
    ProgressBar &bar = view.progressBar();
    op.step(126, [] { QCoreApplication::processEvents(); });
    op.step(128, [&] { view.setPointer(Pointer::Hourglass); });
    // Entries added meanwhile lower the share: the list is counted afresh. A list emptied
    // meanwhile leaves nothing to share: the bar shows the run as done.
    op.step(130, [&] {
        const int entries = view.jobList().count();
        // Document 3 of 4 sets 75. If the list has since shrunk to 2 entries, 3/2 is capped at 1.0
        // and the bar shows 100.
        bar.setValue(entries > 0 ? static_cast<int>(std::min(double(i) / entries, 1.0) * 100.0) : 100);
    });

    QString path;
    op.step(132, [&] { path = job.documents.value(i - 1); });
    op.step(134, [&] { bar.setText(QStringLiteral("Processing: ") + GetFileName(path)); });
    view.setDocumentStatus(i, QStringLiteral("Converting"));
    op.step(136, [] { QCoreApplication::processEvents(); });
    // A Stop let through just now: this document's renderer is not started at all.
    if (m_context.stopRequested)
        return;

    QString base;
    op.step(138, [&] { base = RemoveExtension(GetFileName(path)); });
    QString outputName;
    // The output is base plus ".tif", in the chosen folder or beside the source; with neither
    // destination it stays empty.
    if (job.destination == ConversionJob::Destination::Folder) {
        op.step(142, [&] { outputName = JoinPath(job.outputFolder, base + QStringLiteral(".tif")); });
        op.step(144, [] {});
    } else if (job.destination == ConversionJob::Destination::BesideSource) {
        op.step(148, [&] { outputName = JoinPath(GetParentFolder(path), base + QStringLiteral(".tif")); });
        op.step(150, [] {});
    }
    op.step(152, [&] { outputName = CollapseBackslashes(outputName); });

    // Nothing a renderer of an earlier document said may count for this one.
    m_context.DocumentConverted = false;
    m_context.pagesWritten.clear();
    m_context.failureReason.clear();
    m_context.dialogs.takeNoted();
    // The documents after this one render on the other cores meanwhile.
    m_ahead->fill(i);
    // take hands over the render already under way for document i, or null if none was started.
    // The spare count is what job.renderers leaves after this document and the pending ahead
    // renders, never below zero; 4 renderers with 2 pending leave 1.
    std::unique_ptr<PendingRender> ahead = m_ahead->take(i);
    m_context.spareRenderers = std::max(0, job.renderers - 1 - m_ahead->pendingCount());
    // A Ghostscript document is staged in a folder of its own, which the joiner reads its pages
    // from and which goes when the document is done.
    const auto documentDone = qScopeGuard([this] {
        // The field is emptied while its old value is taken for removal.
        RemoveFolderTree(std::exchange(m_context.documentFolder, QString()));
        m_context.keepPagesStaged = false;
        m_context.pendingRender = nullptr;
    });
    if (!outputName.isEmpty()) {
        if (job.method == ConversionJob::Method::Acrobat) {
            op.step(156, [&] { PDF_To_TIFF_Acrobat(m_context, path, outputName); });
        } else if (job.method == ConversionJob::Method::Ghostscript) {
            // "Converting 12 of 120" in the list while a long document renders; the total is read
            // from the file only once it is clear the document takes a while.
            int total = -1;
            // The page count is read on the first report only. With a total at least the number
            // begun, the status reads "Converting 12 of 120"; a lower total shows only the pages
            // so far.
            m_context.pagesBegun = [&, i](int pages) {
                if (total < 0)
                    total = PdfPageCount(path);
                if (pages > 0)
                    view.setDocumentStatus(i, total >= pages ? QStringLiteral("Converting %1 of %2").arg(pages).arg(total)
                                                             : QStringLiteral("Converting, %1 pages so far").arg(pages));
            };
            // The callback captures this block's locals by reference, so it is cleared on every
            // exit before they go.
            const auto noProgress = qScopeGuard([this] { m_context.pagesBegun = nullptr; });
            op.step(160, [&] {
                if (m_noStaging) {
                    // The failure was already reported once in convertAll, so here only a reason
                    // is left for settle.
                    m_context.failureReason = QStringLiteral("no private temporary folder");
                    return;
                }
                m_context.pendingRender = ahead.get();
                // A render started ahead already has its folder; otherwise a fresh one is made
                // now. documentDone removes whichever it is.
                m_context.documentFolder = ahead ? ahead->folder : m_context.staging().newDocumentFolder();
                // With multipage output the page files stay staged for the joiner.
                m_context.keepPagesStaged = job.multipage;
                PDF_To_TIFF_GS(m_context, path, outputName);
            });
        }
    }
    if (m_context.stopRequested)
        return; // dropped: its pages go with its staging folder, nothing is said of it

    if (!m_context.DocumentConverted) {
        op.step(164, [&] {
            QString text = QStringLiteral("Could not create TIFF on ") + path;
            // A limit that stopped the renderer, or a missing Ghostscript, is named: the user can
            // tell it from a bad file.
            if (m_context.failureReason.startsWith(QStringLiteral("stopped at"))
                || m_context.failureReason == QStringLiteral("Ghostscript was not found"))
                text += QStringLiteral(" (") + m_context.failureReason + u')';
            m_context.dialogs.message(text);
        });
        settle(i, outputName);
        return;
    }
    if (job.multipage)
        AssembleMultipage(m_context, op, path, outputName);
    // A Stop during the join leaves the document unsettled, and convertAll then marks it Stopped.
    if (!m_context.stopRequested)
        settle(i, outputName);
}

void ConversionRun::settle(int i, const QString &outputName)
{
    ConversionView &view = m_context.view;
    if (!m_context.DocumentConverted) {
        ++m_failed;
        QString reason = m_context.failureReason;
        if (reason.isEmpty()) {
            // what the reports said, first line of the first
            const QStringList noted = m_context.dialogs.takeNoted();
            // Noted reports "Bad header\rline two" and "x" give the reason "Bad header".
            reason = noted.isEmpty() ? QStringLiteral("no page was written") : noted.first().section(u'\r', 0, 0);
        }
        view.setDocumentStatus(i, QStringLiteral("Failed: ") + reason);
        return;
    }
    ++m_converted;
    // Multipage output counts at least one page even when pagesWritten is empty; separate pages
    // count exactly the files written.
    const int pages = m_context.job.multipage ? std::max<int>(1, m_context.pagesWritten.size()) : m_context.pagesWritten.size();
    QString status = QStringLiteral("Done, %1 %2").arg(pages).arg(pages == 1 ? QStringLiteral("page") : QStringLiteral("pages"));
    // m_outputNames holds every output written in this run, so a later document with the same
    // output name is flagged as replacing the earlier one's pages.
    if (m_outputNames.contains(outputName))
        status += QStringLiteral(" (replaced an earlier document's pages of the same name)");
    m_outputNames.insert(outputName);
    view.setDocumentStatus(i, status);
}
