#include "gsbackend.h"

#include "conversionview.h"
#include "enginecontext.h"
#include "filechange.h"
#include "fileprobe.h"
#include "operation.h"
#include "password.h"
#include "passwordrender.h"
#include "pathnames.h"
#include "pdfpagecount.h"
#include "pdfsignature.h"
#include "rangerender.h"
#include "renderahead.h"
#include "rendererscript.h"
#include "runtimeerror.h"
#include "stagedfiles.h"
#include "stagedpages.h"
#include "stagingarea.h"
#include "warmrenderer.h"
#include "warmrenderers.h"

#include <QFile>
#include <QScopeGuard>

namespace {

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
    int pageCount = 0;            // Ranges
    int ranges = 1;               // Ranges
};

// Which renderer renders this document. A long document with renderers to spare is shared out
// in ranges; otherwise a warm renderer takes it when one is idle (only while the shipped script
// is the one in use); the script takes what is left.
RendererChoice ChooseRenderer(EngineContext &context, const GhostscriptRequest &request, const QString &staged)
{
    if (request.ahead)
        return {Renderer::Ahead, request.ahead->warm};
    if (request.password)
        return {}; // only the script takes one
    const int pageCount = request.spareRenderers == 0 ? 0 : PdfPageCount(staged);
    const int ranges = RangeRender::rangesFor(pageCount, 1 + request.spareRenderers);
    if (ranges > 1)
        return {Renderer::Ranges, nullptr, pageCount, ranges};
    if (WarmRenderer *warm = context.warmRenderers ? context.warmRenderers->idle() : nullptr)
        return {Renderer::Warm, warm};
    return {};
}

const RendererOutcome CleanRender{true, 0, false, {}};

// Renders the staged document with the renderer chosen for it. A document the warm renderer or
// the ranges give back is rendered again by the script, which says what became of it as it
// would have alone; nothing new is started once the run is stopped.
RendererOutcome Render(EngineContext &context, const GhostscriptRequest &request, const RendererChoice &choice,
                       const QString &folder, const std::function<void()> &onTick)
{
    const QStringList imageArguments =
        request.password ? PasswordScriptArguments(context.job.profile) : context.job.profile.scriptArguments();
    const QByteArray input = request.password ? request.password->postScriptLine() : QByteArray();
    const auto script = [&] {
        return RunRendererScript(folder, context.memoryLimit, context.programFolder, imageArguments, onTick,
                                 request.deadline, input);
    };
    switch (choice.renderer) {
    case Renderer::Ahead:
        if (!choice.warm)
            return FinishRendererScript(request.ahead->process.get(), folder, onTick, request.deadline);
        [[fallthrough]];
    case Renderer::Warm:
        if ((choice.renderer == Renderer::Ahead || choice.warm->begin(folder)) && choice.warm->finish(onTick, request.deadline))
            return CleanRender;
        break;
    case Renderer::Ranges:
        if (RangeRender::render(context, folder, choice.pageCount, choice.ranges, request.pagesBegun, request.deadline)
            == RangeRender::Outcome::Whole)
            return CleanRender;
        break;
    case Renderer::Script:
        break;
    }
    if (context.stopRequested())
        return {};
    // Out of time: no second attempt.
    if (request.deadline.hasExpired()) {
        RendererOutcome outcome;
        outcome.started = true;
        outcome.timedOut = true;
        return outcome;
    }
    return script();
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

QString PageFileName(const QString &outputName, int page, int digits)
{
    return RemoveExtension(outputName) + QStringLiteral("-%1.tif").arg(page, digits, 10, QChar(u'0'));
}

int PageNumberWidth(int pageDigits, bool padToPageCount, int pageCount)
{
    return padToPageCount ? std::max(pageDigits, int(QString::number(pageCount).size())) : pageDigits;
}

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
    op.step(102, [&] { view.setApplicationBusy(true); });
    if (!ahead)
        op.step(106, [&] { ForceDeleteFile(staged); });
    op.step(108, [&] { view.setApplicationBusy(true); });
    if (!ahead)
        op.step(110, [&] { CopyFileReplacing(request.pdf, staged); });

    // The copy is complete when it returns; a copy that failed has been reported, and the
    // document is given up rather than waited for. Only a PDF reaches the renderer: anything
    // else would be run as a program.
    // A render started ahead was staged and checked then, and may have finished already, its
    // staged copy gone with success or its pages gone with failure.
    std::optional<DocumentFailure> failure;
    bool present = false;
    RendererOutcome outcome;
    if (op.step(112, [&] { present = ahead || FileExists(staged); }) && present) {
        if (!ahead && !FileHasPdfSignature(staged)) {
            failure = DocumentFailure::of(Reason::NotPdf);
            ForceDeleteFile(staged);
        } else {
            // A long document shows its pages rising; the folder is looked at twice a second.
            int ticks = 0;
            const auto progress = [&] {
                if (request.pagesBegun && ++ticks % 5 == 0)
                    request.pagesBegun(StagedPageCount(staging));
            };
            op.step(118, [&] {
                outcome = Render(context, request, ChooseRenderer(context, request, staged), staging, progress);
            });
            if (context.stopRequested()) {
                view.setApplicationBusy(false);
                return {}; // dropped: its pages go with its staging folder
            }
            op.step(120, [&] { view.setApplicationBusy(true); });
            // The script has ended. A staged copy still there means it could not render every
            // page: the document failed, and whatever pages it left are not a whole document.
            op.step(122, [&] {
                if (FileExists(staged)) {
                    failure = outcome.timedOut ? DocumentFailure{Reason::TookTooLong, request.tookTooLong, outcome.messages}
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
    op.step(128, [&] {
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
    op.step(138, [&] { view.setApplicationBusy(true); });
    DocumentResult result;
    op.step(140, [&] { result.converted = false; });
    if (request.keepPagesStaged) {
        // The joiner takes them from here: pages never pass through the output folder.
        result.pages = pages;
        result.pageCount = int(pages.size());
        if (!pages.isEmpty())
            op.step(142, [&] { result.converted = true; });
        else
            result.failure = failure.value_or(DocumentFailure::of(Reason::NoPage));
        op.step(160, [&] { view.setApplicationBusy(false); });
        return result;
    }
    // Converted only once every page has its final name; a page that cannot be placed fails the
    // document, and the pages placed before it go again: no half document is left behind.
    std::optional<DocumentFailure> notPlaced;
    const int digits = PageNumberWidth(request.pageDigits, request.padToPageCount, int(pages.size()));
    for (int i = 1; i <= pages.size() && !notPlaced; ++i) {
        op.step(142, [] {});
        op.step(146, [&] {
            const QString target = PageFileName(request.outputName, i, digits);
            try {
                MoveFileReplacing(pages[i - 1], target);
                result.pages.append(target);
            } catch (const RuntimeError &error) {
                notPlaced = DocumentFailure{Reason::PagesNotPlaced, error.description(), error.description()};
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
    }
    op.step(150, [&] { view.setApplicationBusy(true); });
    op.step(152, [&] { pages = StagedPages(staging); });
    for (const QString &page : std::as_const(pages))
        op.step(156, [&] { ForceDeleteFile(page); });
    op.step(160, [&] { view.setApplicationBusy(false); });
    return result;
}
