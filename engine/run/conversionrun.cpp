#include "conversionrun.h"

#include "acrobatbackend.h"
#include "childprocess.h"
#include "conversionevents.h"
#include "conversionview.h"
#include "documentfinisher.h"
#include "enginecontext.h"
#include "fileprobe.h"
#include "gsbackend.h"
#include "jobentries.h"
#include "multipage.h"
#include "operation.h"
#include "outputnames.h"
#include "passwordrender.h"
#include "pathnames.h"
#include "pdfpagecount.h"
#include "progressbar.h"
#include "renderahead.h"
#include "runtimeerror.h"
#include "stagingarea.h"
#include "textreader.h"
#include "warmrenderers.h"

#include <QFile>

#include <cmath>
#include <QScopeGuard>

#include <algorithm>

namespace {

// The steps of "Start Converting" (Form1.PushButton2_Click), by the numbers its error reports
// print. The joiner's steps are its own (join/multipage.cpp).
enum ConvertStep : int {
    LetWindowRunFirst = 104,
    CheckForDocuments = 108,
    CheckOutputFolder = 110,
    ShowHourglass = 112,
    PrepareStaging = 118,
    TakeJob = 124,
    LetWindowRunBeforeDocument = 126,
    HourglassForDocument = 128,
    ShowShareOnBar = 130,
    TakeDocumentPath = 132,
    ShowDocumentName = 134,
    LetWindowRunBeforeRender = 136,
    FormOutputName = 138,
    RenderThroughAcrobat = 156,
    RenderThroughGhostscript = 160,
    TellNotCreated = 164,
    DeleteJoinedAcrobatPages = 192,
    DeleteJoinedPages = 196,
    RestorePointer = 200,
    EmptyBar = 202,
    ResetBarText = 204,
    TellRunEnded = 210,
    TellFolderMissing = 212,
    TellNoFiles = 214,
};

} // namespace

ConversionRun::ConversionRun(EngineContext &context)
    : m_context(context)
{
}

ConversionRun::~ConversionRun() = default;

void ConversionRun::run(const ConversionJob &job, ConversionEvents &events, const RunSteps &steps)
{
    if (m_isConverting)
        return;
    m_isConverting = true;
    m_context.clearStop();
    m_context.events = &events;
    m_context.steps = steps;
    const auto done = qScopeGuard([this] {
        endRenderers();
        m_context.events = ConversionEvents::silent();
        m_context.steps = {};
        m_isConverting = false;
    });
    convertAll(job);
}

void ConversionRun::endRenderers()
{
    m_texts.reset(); // what is still reading (a document stopped) ends
    m_ahead.reset();
    m_context.warmRenderers = nullptr;
    m_warm.reset();
    m_context.dialogs.setQuiet(false);
}

void ConversionRun::stop()
{
    if (!m_isConverting || m_context.stopRequested())
        return;
    m_context.requestStop();
    if (m_ahead)
        m_ahead->stopAll();
    ChildProcess::killAll(); // the renderer or joiner being waited for
}

void ConversionRun::KillEveryChild()
{
    ChildProcess::killAll();
}

void ConversionRun::convertAll(const ConversionJob &job)
{
    Operation op(m_context.dialogs, QStringLiteral("Plinthar2021/08/31.Form1.PushButton2_Click"));
    ConversionView &view = m_context.view;
    ConversionEvents &events = *m_context.events;
    op.step(LetWindowRunFirst, [&] { view.handlePendingEvents(); });

    bool empty = false;
    if (op.step(CheckForDocuments, [&] { empty = job.documents.isEmpty(); }) && empty) {
        op.step(TellNoFiles, [&] { m_context.dialogs.message(QStringLiteral("No files added.")); });
        return;
    }
    bool folderMissing = false;
    op.step(CheckOutputFolder, [&] {
        folderMissing = job.destination != ConversionJob::Destination::BesideSource && !IsFolder(job.outputFolder);
    });
    if (folderMissing) {
        op.step(TellFolderMissing, [&] {
            m_context.dialogs.message(QStringLiteral("Folder does not exist. Please select another folder."));
        });
        return;
    }

    op.step(ShowHourglass, [&] { view.setPointer(Pointer::Hourglass); });
    view.setConverting(true);
    m_noStaging = false;
    op.step(PrepareStaging, [&] {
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

    // The job as the front end built it: the entries there were and the choices as they were.
    int count = 0;
    op.step(TakeJob, [&] {
        m_context.job = job;
        m_context.job.renderers = std::max(1, job.renderers);
        count = int(job.documents.size());
    });
    m_warm = std::make_unique<WarmRenderers>(m_context);
    m_context.warmRenderers = m_warm.get();
    m_ahead = std::make_unique<RenderAhead>(m_context);
    if (m_context.job.text && m_context.steps.finisher)
        m_texts = std::make_unique<TextReader>(m_context);
    m_converted = m_failed = m_replaced = 0;
    m_written.clear();
    events.runStarted(count);
    m_context.dialogs.setQuiet(m_context.job.dontStopForFailures);
    int stoppedAt = 0;
    for (int i = 1; i <= count && !stoppedAt; ++i) {
        if (!convertDocument(op, i))
            stoppedAt = i;
        else if (m_context.stopRequested() && i < count)
            stoppedAt = i + 1; // let through as this document was told: the next one never starts
    }
    endRenderers();
    if (stoppedAt) {
        for (int i = stoppedAt; i <= count; ++i)
            events.documentStopped(i);
    }

    view.setConverting(false);
    op.step(RestorePointer, [&] { view.setPointer(Pointer::Default); });
    op.step(EmptyBar, [&] { view.progressBar().setValue(0); });
    op.step(ResetBarText, [&] { view.progressBar().setText(QStringLiteral("Progress Bar")); });
    events.runFinished({count, m_converted, m_failed, m_replaced, stoppedAt});
    op.step(TellRunEnded, [&] {
        if (stoppedAt)
            m_context.dialogs.runEnded(QStringLiteral("Stopped. %1 of %2 documents were converted; the rest were not.")
                                          .arg(m_converted)
                                          .arg(count));
        else if (m_context.job.dontStopForFailures && m_failed > 0)
            m_context.dialogs.runEnded(QStringLiteral("Done. %1 converted, %2 failed: see the list").arg(m_converted).arg(m_failed));
        else
            m_context.dialogs.runEnded(QStringLiteral("Done."));
    });
}

void ConversionRun::documentStarted(int i)
{
    // Its text is read while its pages render.
    if (m_texts)
        m_texts->begin(i);
    m_context.events->documentStarted(i);
}

bool ConversionRun::convertDocument(Operation &op, int i)
{
    ConversionView &view = m_context.view;
    const ConversionJob &job = m_context.job;
    ProgressBar &bar = view.progressBar();
    op.step(LetWindowRunBeforeDocument, [&] { view.handlePendingEvents(); });
    if (m_context.stopRequested())
        return false; // a Stop let through just now: nothing of this document is started
    op.step(HourglassForDocument, [&] { view.setPointer(Pointer::Hourglass); });
    // Entries added meanwhile lower the share: the list is counted afresh. A list emptied
    // meanwhile leaves nothing to share: the bar shows the run as done.
    op.step(ShowShareOnBar, [&] {
        const int entries = view.jobList().count();
        bar.setValue(entries > 0 ? static_cast<int>(std::min(double(i) / entries, 1.0) * 100.0) : 100);
    });

    QString path;
    op.step(TakeDocumentPath, [&] { path = job.documents.value(i - 1); });
    op.step(ShowDocumentName, [&] { bar.setText(QStringLiteral("Processing: ") + GetFileName(path)); });
    if (!m_ahead->isPending(i))
        documentStarted(i);
    op.step(LetWindowRunBeforeRender, [&] { view.handlePendingEvents(); });
    if (m_context.stopRequested())
        return false;

    QString outputName;
    op.step(FormOutputName, [&] { outputName = OutputName(job, i); });

    m_context.dialogs.takeNoted(); // nothing noted for an earlier document counts for this one
    std::optional<Password> password;
    DocumentResult result = renderDocument(op, i, path, outputName, password);
    const bool stopped = !result.converted && m_context.stopRequested();
    finishDocument(i, outputName, std::move(result), password);
    return !stopped;
}

DocumentResult ConversionRun::renderDocument(Operation &op, int i, const QString &path, const QString &outputName,
                                             std::optional<Password> &password)
{
    const ConversionJob &job = m_context.job;
    // The documents after this one render on the other cores meanwhile.
    for (int begun : m_ahead->fill(i))
        documentStarted(begun);
    std::unique_ptr<PendingRender> ahead = m_ahead->take(i);
    // In its turn a stamped document's first number is known. Rendered ahead under another, its
    // pages go with the render, and it is rendered again.
    std::optional<qint64> stampFirst;
    if (job.stamp.isOn() && job.method == ConversionJob::Method::Ghostscript) {
        stampFirst = m_context.stampFirst(i);
        if (ahead && ahead->stampFirst != stampFirst)
            ahead.reset();
    }
    if (outputName.isEmpty() || job.method == ConversionJob::Method::None) {
        // No destination or no method chosen: nothing is rendered.
        op.step(TellNotCreated, [&] { m_context.dialogs.message(QStringLiteral("Could not create TIFF on ") + path); });
        return DocumentResult::failed(DocumentFailure::of(DocumentFailure::Reason::NoPage));
    }

    DocumentResult rendered;
    // A Ghostscript document is staged in a folder of its own, which the joiner reads its pages
    // from and which goes when the document is done.
    QString folder;
    const auto removeFolder = qScopeGuard([&folder] { RemoveFolderTree(folder); });
    if (job.method == ConversionJob::Method::Acrobat) {
        op.step(RenderThroughAcrobat, [&] { rendered = PDF_To_TIFF_Acrobat(m_context, path, outputName); });
    } else {
        // "Converting 12 of 120" while a long document renders; the total is read from the file
        // only once it is clear the document takes a while.
        int total = -1;
        GhostscriptRequest request{path, outputName};
        request.keepPagesStaged = job.multipage;
        request.keepPartial = job.keepPartialDocuments;
        // The clock runs from the document's turn: a render started ahead had time to spare.
        const double minutes = TimeLimitMinutes(job, job.timeLimitMinutes > 0 ? 0 : PdfPageCount(path));
        request.deadline = QDeadlineTimer(qint64(minutes * 60000));
        request.tookTooLong = QStringLiteral("took longer than %1 minutes").arg(QString::number(std::ceil(minutes * 100) / 100));
        request.pageDigits = job.pageDigits;
        request.padToPageCount = job.padToPageCount;
        request.pages = job.pages;
        request.ahead = ahead.get();
        request.stampFirst = stampFirst;
        request.spareRenderers = std::max(0, job.renderers - 1 - m_ahead->pendingCount());
        request.pagesBegun = [&, i](int pages) {
            if (total < 0)
                total = job.pages.isAll() ? PdfPageCount(path) : int(job.pages.pagesWithin(PdfPageCount(path)).size());
            if (pages > 0)
                m_context.events->pageProgress(i, pages, std::max(total, 0));
        };
        op.step(RenderThroughGhostscript, [&] {
            if (m_noStaging) {
                rendered = DocumentResult::failed(DocumentFailure::of(DocumentFailure::Reason::NoPrivateFolder));
                return;
            }
            request.folder = folder = ahead ? ahead->folder : m_context.staging().newDocumentFolder();
            rendered = PDF_To_TIFF_GS(m_context, request);
            // Locked: once more with its password, if the user gives one.
            rendered = RenderWithPassword(m_context, request, std::move(rendered), qint64(minutes * 60000), &password);
        });
    }
    if (m_context.stopRequested())
        return rendered; // the caller drops it

    if (!rendered.converted) {
        op.step(TellNotCreated, [&] {
            QString text = QStringLiteral("Could not create TIFF on ") + path;
            // A limit that stopped the renderer, or a missing Ghostscript, is named: the user can
            // tell it from a bad file.
            if (rendered.failure.namedInMessage())
                text += QStringLiteral(" (") + rendered.failure.words + u')';
            m_context.dialogs.message(text);
        });
        return rendered;
    }
    if (!job.multipage)
        return rendered;
    const int pageStep = job.method == ConversionJob::Method::Acrobat ? DeleteJoinedAcrobatPages : DeleteJoinedPages;
    DocumentResult joined = AssembleMultipage(m_context, op, path, outputName, rendered,
                                              job.method == ConversionJob::Method::Ghostscript, pageStep);
    joined.notes = rendered.notes;
    return joined;
}

void ConversionRun::finishDocument(int i, const QString &outputName, DocumentResult result,
                                   const std::optional<Password> &password)
{
    ConversionEvents &events = *m_context.events;
    const QStringList noted = m_context.dialogs.takeNoted();
    TextOutcome text;
    if (m_texts) {
        // Read with the password the pages were rendered with; whatever became of the document,
        // its reading ends here.
        if (result.converted)
            text = m_texts->take(i, password ? &*password : nullptr);
        m_texts->drop(i);
    }
    if (result.converted && m_context.steps.finisher) {
        // The front end's own step (a production places the pages): refused, the document failed.
        if (const std::optional<DocumentFailure> refused = m_context.steps.finisher->finish(i, result.pages, text)) {
            for (const QString &file : std::as_const(result.pages))
                QFile::remove(file); // what this run wrote for it and the step did not take
            ++m_failed;
            events.documentFailed(i, *refused);
            return;
        }
    }
    if (result.converted) {
        ++m_converted;
        const auto earlier = m_written.constFind(outputName);
        const bool replaced = earlier != m_written.cend();
        events.documentConverted(i, result.pageCount, result.pages, replaced, result.notes);
        if (replaced) {
            // The later one wins whole: what the earlier one wrote and this one did not replace goes.
            for (const QString &file : earlier->files) {
                if (!result.pages.contains(file))
                    QFile::remove(file); // written by this run, by name
            }
            --m_converted;
            ++m_replaced;
            events.documentReplaced(earlier->document, i);
        }
        m_written.insert(outputName, {i, result.pages});
        return;
    }
    if (m_context.stopRequested()) {
        // Dropped whole: whatever it wrote goes (staged pages would go with their folder anyway).
        for (const QString &page : std::as_const(result.pages))
            QFile::remove(page); // the name itself, never a pattern
        return; // told as stopped with the documents after it
    }
    ++m_failed;
    DocumentFailure failure = result.failure;
    // A failure the renderer could not name: what the first report said, when there was one.
    using Reason = DocumentFailure::Reason;
    if ((failure.reason == Reason::NoPage || failure.reason == Reason::AcrobatFailed) && !noted.isEmpty())
        failure = DocumentFailure::of(Reason::Reported, noted.first());
    events.documentFailed(i, failure);
}
