#include "gsbackend.h"

#include "conversionview.h"
#include "enginecontext.h"
#include "filechange.h"
#include "fileprobe.h"
#include "foldertree.h"
#include "operation.h"
#include "outputnames.h"
#include "password.h"
#include "passwordrender.h"
#include "pathnames.h"
#include "pdfpagecount.h"
#include "pdfsignature.h"
#include "rangerender.h"
#include "renderahead.h"
#include "rendererscript.h"
#include "runtimeerror.h"
#include "scriptarguments.h"
#include "stampprogram.h"
#include "stagedfiles.h"
#include "stagedpages.h"
#include "stagingarea.h"
#include "warmrenderer.h"
#include "warmrenderers.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

namespace {

// The steps of PDF.PDF_To_TIFF_GS, by the numbers its error reports print.
enum RenderStep : int {
    BusyBeforeStaging = 102,
    DeleteStaleCopy = 106,
    BusyBeforeCopy = 108,
    CopyPdf = 110,
    CheckCopy = 112,
    RenderPages = 118,
    BusyAfterRender = 120,
    CheckRenderEnded = 122,
    TakeStagedPages = 128,
    BusyAfterPages = 138,
    PlacePage = 146,
    BusyBeforeCleanUp = 150,
    ListLeftovers = 152,
    DeleteLeftover = 156,
    NotBusy = 160,
};

using Reason = DocumentFailure::Reason;

// The ways a document can be rendered.
enum class Renderer {
    Ahead,  // started before its turn (on a warm renderer or the script); only waited for now
    Warm,   // a Ghostscript kept running through the run
    Ranges, // several scripts at once, each over a range of its pages
    Script, // the script in the staging folder, once for this document
};

struct RendererChoice
{
    Renderer renderer = Renderer::Script;
    WarmRenderer *warm = nullptr; // Warm, or Ahead on a warm renderer
    QList<PageRange> ranges;      // Ranges; Warm: the pages asked for (none: all)
    int renderers = 1;            // Ranges: at most this many at once
};

// Which renderer renders this document. A long document, or a long selection of its pages, with
// renderers to spare is shared out in ranges; otherwise a warm renderer takes it when one is idle
// (only while the shipped script is the one in use); the script takes what is left: the whole
// document, or a selection range by range.
RendererChoice ChooseRenderer(EngineContext &context, const GhostscriptRequest &request, const QString &staged,
                              int pageCount)
{
    if (request.ahead)
        return {Renderer::Ahead, request.ahead->warm, {}};
    const int renderers = 1 + request.spareRenderers;
    // A password goes only to the script, on its standard input.
    WarmRenderers *warm = request.password ? nullptr : context.warmRenderers;
    if (!request.pages.isAll()) {
        const QList<PageRange> wanted = request.pages.within(pageCount);
        const QList<PageRange> planned = RangeRender::plan(wanted, renderers);
        // A warm renderer takes the pages as a list, when it knows where the document ends; not
        // stamped ones, whose numbers count on from the first page of a range.
        if (pageCount > 0 && planned.size() <= wanted.size() && warm && !request.stampFirst) {
            if (WarmRenderer *idle = warm->idle())
                return {Renderer::Warm, idle, wanted};
        }
        return {Renderer::Ranges, nullptr, planned, renderers};
    }
    if (request.password)
        return {};
    const int count = request.spareRenderers == 0 ? 0 : pageCount > 0 ? pageCount : PdfPageCount(staged);
    const int ranges = RangeRender::rangesFor(count, renderers);
    if (ranges > 1) {
        QList<PageRange> parts = RangeRender::plan({PageRange{1, count}}, ranges);
        parts.last().last = 0; // to the end, so that a document with more pages than it said loses none
        return {Renderer::Ranges, nullptr, parts, ranges};
    }
    if (WarmRenderer *idle = warm ? warm->idle() : nullptr)
        return {Renderer::Warm, idle, {}};
    return {};
}

const RendererOutcome CleanRender{.started = true, .exitCode = 0, .messages = {}, .notes = {}};
// Ended at the document's time limit.
const RendererOutcome TimedOut{.started = true, .exitCode = -1, .messages = {}, .timedOut = true, .notes = {}};

// Renders the staged document with the renderer chosen for it. A document the warm renderer or
// the ranges give back is rendered again by the script, which says what became of it as it
// would have alone; nothing new is started once the run is stopped. A selection of pages is
// never rendered whole: the script takes it range by range, and a range that fails fails it.
RendererOutcome Render(EngineContext &context, const GhostscriptRequest &request, const RendererChoice &choice,
                       const QString &folder, int pageCount, const std::function<void()> &onTick)
{
    const bool selection = !request.pages.isAll();
    const auto inRanges = [&](const QList<PageRange> &ranges, int renderers) -> std::optional<RendererOutcome> {
        RendererOutcome failed;
        switch (RangeRender::render(context, folder, ranges, renderers, request.pagesBegun, request.deadline, &failed,
                                    request.password, request.stampFirst)) {
        case RangeRender::Outcome::Whole:
            return failed; // clean, with what the ranges noted
        case RangeRender::Outcome::Stopped:
            return RendererOutcome{};
        case RangeRender::Outcome::NotWhole:
            break;
        }
        if (!selection || request.deadline.hasExpired())
            return std::nullopt;
        failed.started = true;
        return failed;
    };
    switch (choice.renderer) {
    case Renderer::Ahead:
        if (!choice.warm)
            return FinishRendererScript(request.ahead->process.get(), folder, onTick, request.deadline);
        [[fallthrough]];
    case Renderer::Warm:
        if ((choice.renderer == Renderer::Ahead
             || choice.warm->begin(folder, choice.ranges,
                                   request.stampFirst ? StampProgram(context.job.stamp, *request.stampFirst) : QByteArray()))
            && choice.warm->finish(onTick, request.deadline)) {
            RendererOutcome clean = CleanRender;
            clean.notes = choice.warm->notes();
            return clean;
        }
        break;
    case Renderer::Ranges:
        if (const std::optional<RendererOutcome> outcome = inRanges(choice.ranges, choice.renderers))
            return *outcome;
        break;
    case Renderer::Script:
        break;
    }
    if (context.stopRequested())
        return {};
    // Out of time: no second attempt.
    if (request.deadline.hasExpired())
        return TimedOut;
    if (selection && choice.renderer != Renderer::Ranges) {
        if (const std::optional<RendererOutcome> outcome = inRanges(request.pages.within(pageCount), 1 + request.spareRenderers))
            return *outcome;
        return TimedOut; // the ranges give a selection back only when out of time
    }
    // The stamp goes beside the document for the script to run; without it, no render.
    const bool stamped = request.stampFirst.has_value();
    if (stamped && !WriteStampFile(folder, context.job.stamp, *request.stampFirst))
        return RendererOutcome{};
    const QStringList arguments =
        ScriptArguments(context.job.profile, QStringLiteral("-"), QStringLiteral("-"), request.password != nullptr, stamped);
    const auto runScript = [&] {
        return RunRendererScript(folder, context.memoryLimit, context.programFolder, arguments, onTick, request.deadline,
                                 request.password ? request.password->postScriptLine() : QByteArray());
    };
    RendererOutcome outcome = runScript();
    // Ghostscript says why whenever it gives up on a file; one that failed without a word and
    // without a page said nothing about the document (under Wine a sound file was seen to go so,
    // about once in a thousand runs). It is run once more, and then what it does stands.
    if (outcome.started && !outcome.crashed && !outcome.timedOut && outcome.exitCode != 0
        && outcome.messages.trimmed().isEmpty() && StagedPages(folder).isEmpty() && FileExists(StagedPdf(folder))
        && !context.stopRequested() && !request.deadline.hasExpired())
        outcome = runScript();
    return outcome;
}

// A selection none of whose pages is in the document, in words: "none of pages 9-12 is in it (5 pages)".
DocumentFailure NothingSelected(const PageSelection &pages, int pageCount)
{
    DocumentFailure failure = DocumentFailure::of(Reason::NoPageSelected);
    failure.words = QStringLiteral("none of pages %1 is in it (%2)")
                        .arg(pages.text(), pageCount == 1 ? QStringLiteral("1 page") : QStringLiteral("%1 pages").arg(pageCount));
    return failure;
}

// Pages Ghostscript said it could not find: it goes on past them and ends well, so only its
// words tell. Nothing when it said nothing of the kind.
std::optional<DocumentFailure> MissingPages(const RendererOutcome &outcome, const QString &pdf, int rendered)
{
    const int notFound = int(outcome.messages.count(QLatin1String("page not found"), Qt::CaseInsensitive));
    if (notFound == 0)
        return std::nullopt;
    // What it said may be cut short; the page tree's own count tells the rest, where it says.
    const int total = std::max(PdfPageCount(pdf), rendered + notFound);
    DocumentFailure failure = DocumentFailure::of(Reason::PagesMissing, outcome.messages);
    failure.words = QStringLiteral("%1 of %2 pages could not be rendered").arg(total - rendered).arg(total);
    return failure;
}

// Removes what this attempt wrote under final names; a user's other files are never touched.
void RemovePages(const QStringList &pages)
{
    for (const QString &page : pages)
        QFile::remove(page); // the name itself, never a pattern
}

} // namespace

DocumentResult PDF_To_TIFF_GS(EngineContext &context, const GhostscriptRequest &request)
{
    Operation op(context.dialogs, QStringLiteral("Plinthar2021/08/31.PDF.PDF_To_TIFF_GS"));
    ConversionView &view = context.view;
    QString staging = request.folder; // the document's staging folder
    QString staged;                   // the staged copy of the PDF
    op.setExtraLines([&] {
        return QStringList{QStringLiteral("pFilename: ") + request.pdf,
                           QStringLiteral("Environ(TEMP) \\ps\\current.pdf: ") + staged};
    });

    // Without a private staging folder there is nowhere safe to render.
    const bool ownFolder = staging.isEmpty();
    if (ownFolder && !op.unnumbered([&] { staging = context.staging().newDocumentFolder(); }))
        return DocumentResult::failed(DocumentFailure::of(Reason::NoPrivateFolder));
    const auto removeOwnFolder = qScopeGuard([&] {
        if (ownFolder)
            RemoveFolderTree(staging);
    });
    if (const QString notice = context.staging().takeNotice(); !notice.isEmpty())
        context.dialogs.message(notice);
    staged = StagedPdf(staging);
    // Rendered ahead of its turn: staged, checked and started already.
    const bool ahead = request.ahead != nullptr;
    if (!ahead)
        op.unnumbered([&] { StageScriptFolder(context.programFolder, staging); });
    op.step(BusyBeforeStaging, [&] { view.setApplicationBusy(true); });
    if (!ahead)
        op.step(DeleteStaleCopy, [&] { ForceDeleteFile(staged); });
    op.step(BusyBeforeCopy, [&] { view.setApplicationBusy(true); });
    if (!ahead)
        op.step(CopyPdf, [&] { CopyFileReplacing(request.pdf, staged); });

    // The copy is complete when it returns; a copy that failed has been reported, and the
    // document is given up rather than waited for. Only a PDF reaches the renderer: anything
    // else would be run as a program.
    // A render started ahead was staged and checked then, and may have finished already, its
    // staged copy gone with success or its pages gone with failure.
    std::optional<DocumentFailure> failure;
    bool present = false;
    RendererOutcome outcome;
    if (op.step(CheckCopy, [&] { present = ahead || FileExists(staged); }) && present) {
        // A selection is held against the document's own page count, where it tells one.
        const int pageCount = request.pages.isAll() ? 0 : PdfPageCount(staged);
        if (!ahead && !FileHasPdfSignature(staged)) {
            failure = DocumentFailure::of(Reason::NotPdf);
            ForceDeleteFile(staged);
        } else if (context.job.stamp.isOn()
                   && (!request.stampFirst || StampProgram(context.job.stamp, *request.stampFirst).isEmpty())) {
            // A production's page is never output without its number.
            failure = DocumentFailure::of(Reason::StampRefused);
            ForceDeleteFile(staged);
        } else if (pageCount > 0 && request.pages.within(pageCount).isEmpty()) {
            failure = NothingSelected(request.pages, pageCount);
            ForceDeleteFile(staged);
        } else {
            // A long document shows its pages rising; the folder is looked at twice a second.
            int ticks = 0;
            const auto progress = [&] {
                if (request.pagesBegun && ++ticks % 5 == 0)
                    request.pagesBegun(StagedPageCount(staging));
            };
            op.step(RenderPages, [&] {
                outcome = Render(context, request, ChooseRenderer(context, request, staged, pageCount), staging, pageCount,
                                 progress);
            });
            if (context.stopRequested()) {
                view.setApplicationBusy(false);
                return {}; // dropped: its pages go with its staging folder
            }
            op.step(BusyAfterRender, [&] { view.setApplicationBusy(true); });
            // The script has ended. A staged copy still there means it could not render every
            // page: the document failed, and whatever pages it left are not a whole document.
            op.step(CheckRenderEnded, [&] {
                if (FileExists(staged)) {
                    failure = outcome.timedOut
                        ? DocumentFailure{.reason = Reason::TookTooLong, .words = request.tookTooLong,
                                          .said = outcome.messages}
                        : RendererFailure(outcome, context.memoryLimit);
                    for (const QString &page : StagedPages(staging))
                        ForceDeleteFile(page);
                    ForceDeleteFile(staged);
                }
            });
        }
    } else {
        failure = DocumentFailure::of(Reason::Unreadable);
    }

    QStringList pages;
    op.step(TakeStagedPages, [&] {
        // Pages are taken only from a folder that is still ours alone.
        if (!context.staging().isIntact(staging))
            throw RuntimeError::about(RuntimeError::PermissionDenied, staging);
        pages = StagedPages(staging);
        // Read, but not one page came of it: what Ghostscript said tells a locked file from a
        // damaged one.
        if (pages.isEmpty() && !failure)
            failure = outcome.started ? RendererFailure(outcome, context.memoryLimit) : DocumentFailure::of(Reason::Damaged);
        // Some pages, but not all: not the document the user has, unless asked to keep what came.
        if (!pages.isEmpty() && !failure && !request.keepPartial) {
            if ((failure = MissingPages(outcome, request.pdf, int(pages.size())))) {
                for (const QString &page : std::as_const(pages))
                    ForceDeleteFile(page);
                pages.clear();
            }
        }
    });
    op.step(BusyAfterPages, [&] { view.setApplicationBusy(true); });
    DocumentResult result;
    result.converted = false;
    if (request.keepPagesStaged) {
        // The joiner takes them from here: pages never pass through the output folder.
        result.pages = pages;
        result.pageCount = int(pages.size());
        if (!pages.isEmpty()) {
            result.converted = true;
            result.notes = outcome.notes;
        }
        else
            result.failure = failure.value_or(DocumentFailure::of(Reason::NoPage));
        op.step(NotBusy, [&] { view.setApplicationBusy(false); });
        return result;
    }
    // Converted only once every page has its final name; a page that cannot be placed fails the
    // document, and the pages placed before it go again: no half document is left behind.
    std::optional<DocumentFailure> notPlaced;
    // Each page keeps its number in the document: page 7 of a selection is report-007.tif.
    QList<int> numbers;
    for (const QString &page : std::as_const(pages))
        numbers.append(int(StagedPageNumber(QFileInfo(page).fileName())));
    const int highest = numbers.isEmpty() ? 0 : *std::max_element(numbers.begin(), numbers.end());
    const int documentPages = request.pages.isAll() || !request.padToPageCount ? 0 : PdfPageCount(request.pdf);
    const int digits = PageNumberWidth(request.pageDigits, request.padToPageCount, std::max(highest, documentPages));
    for (int i = 1; i <= pages.size() && !notPlaced; ++i) {
        op.step(PlacePage, [&] {
            const QString target = PageFileName(request.outputName, numbers[i - 1], digits);
            try {
                MoveFileReplacing(pages[i - 1], target);
                result.pages.append(target);
            } catch (const RuntimeError &error) {
                notPlaced = DocumentFailure{.reason = Reason::PagesNotPlaced, .words = error.description(), .said = error.description()};
                throw;
            }
        });
    }
    if (notPlaced) {
        RemovePages(std::exchange(result.pages, {}));
        result.failure = *notPlaced;
    } else if (pages.isEmpty()) {
        result.failure = failure.value_or(DocumentFailure::of(Reason::NoPage));
    } else {
        result.converted = true;
        result.pageCount = int(result.pages.size());
        result.notes = outcome.notes;
    }
    op.step(BusyBeforeCleanUp, [&] { view.setApplicationBusy(true); });
    op.step(ListLeftovers, [&] { pages = StagedPages(staging); });
    for (const QString &page : std::as_const(pages))
        op.step(DeleteLeftover, [&] { ForceDeleteFile(page); });
    op.step(NotBusy, [&] { view.setApplicationBusy(false); });
    return result;
}
