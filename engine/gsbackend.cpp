#include "gsbackend.h"

#include "conversionview.h"
#include "dialogs.h"
#include "enginecontext.h"
#include "filechange.h"
#include "fileprobe.h"
#include "operation.h"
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

namespace {


// The staging folder of one document: the run's, or one of the renderer's own that goes with it.
class DocumentFolder
{
public:
    explicit DocumentFolder(EngineContext &context)
        : m_context(context)
    {
    }
    ~DocumentFolder()
    {
        if (m_own)
            RemoveFolderTree(m_path);
    }
    const QString &open()
    {
        if (m_context.pendingRender) {
            m_path = m_context.pendingRender->folder;
        } else if (!m_context.documentFolder.isEmpty()) {
            m_path = m_context.documentFolder;
        } else {
            m_path = m_context.staging().newDocumentFolder();
            m_own = true;
        }
        return m_path;
    }

private:
    EngineContext &m_context;
    QString m_path;
    bool m_own = false;
};

} // namespace

QString PageFileName(const QString &outputName, int page)
{
    return RemoveExtension(outputName) + QStringLiteral("-%1.tif").arg(page, 3, 10, QChar(u'0'));
}

void PDF_To_TIFF_GS(EngineContext &context, const QString &pFilename, const QString &outputName)
{
    Operation op(context.dialogs, QStringLiteral("Plinthar2021/08/31.PDF.PDF_To_TIFF_GS"));
    ConversionView &view = context.view;
    QString staging; // the document's staging folder
    QString staged;  // the staged copy of the PDF
    op.setExtraLines([&] {
        return QStringList{QStringLiteral("pFilename: ") + pFilename,
                           QStringLiteral("Environ(TEMP) \\ps\\current.pdf: ") + staged};
    });
    context.pagesWritten.clear();
    context.failureReason.clear();
    context.DocumentConverted = false;

    // Without a private staging folder there is nowhere safe to render.
    DocumentFolder folder(context);
    if (!op.unnumbered([&] { staging = folder.open(); })) {
        context.failureReason = QStringLiteral("no private temporary folder");
        return;
    }
    if (const QString notice = context.staging().takeNotice(); !notice.isEmpty())
        context.dialogs.message(notice);
    staged = StagedPdf(staging);
    // Rendered ahead of its turn: staged, checked and started already.
    PendingRender *const ahead = context.pendingRender;
    if (!ahead)
        op.unnumbered([&] { RefreshFolder(JoinPath(context.programFolder, QStringLiteral("ps")), staging); });
    op.step(102, [&] { view.setApplicationBusy(true); });
    if (!ahead)
        op.step(106, [&] { ForceDeleteFile(staged); });
    op.step(108, [&] { view.setApplicationBusy(true); });
    if (!ahead)
        op.step(110, [&] { CopyFileReplacing(pFilename, staged); });

    // The copy is complete when it returns; a copy that failed has been reported, and the
    // document is given up rather than waited for. Only a PDF reaches the renderer: anything
    // else would be run as a program.
    // A render started ahead was staged and checked then, and may have finished already, its
    // staged copy gone with success or its pages gone with failure.
    bool present = false;
    RendererOutcome outcome;
    if (op.step(112, [&] { present = ahead || FileExists(staged); }) && present) {
        if (!ahead && !FileHasPdfSignature(staged)) {
            context.failureReason = QStringLiteral("not a PDF");
            ForceDeleteFile(staged);
        } else {
            // A long document shows its pages rising; the folder is looked at twice a second.
            int ticks = 0;
            const auto progress = [&] {
                if (context.pagesBegun && ++ticks % 5 == 0)
                    context.pagesBegun(StagedPageCount(staging));
            };
            op.step(118, [&] {
                // A long document with renderers to spare is rendered in ranges, one per renderer.
                const int pageCount = ahead || context.spareRenderers == 0 ? 0 : PdfPageCount(staged);
                const int ranges = RangeRender::rangesFor(pageCount, 1 + context.spareRenderers);
                WarmRenderer *warm = nullptr;
                if (ahead)
                    warm = ahead->warm;
                else if (ranges <= 1 && context.warmRenderers)
                    warm = context.warmRenderers->idle();
                if (warm && (ahead || warm->begin(staging))) {
                    // A document the warm renderer gives back is rendered again by the script,
                    // which says what became of it as it would have alone.
                    if (warm->finish(progress))
                        outcome = RendererOutcome{true, 0, false, {}};
                    else if (!context.stopRequested)
                        outcome = RunRendererScript(staging, context.memoryLimit, context.programFolder,
                                                    context.job.profile.scriptArguments(), progress);
                } else if (ahead) {
                    outcome = FinishRendererScript(ahead->process.get(), staging, progress);
                } else if (ranges > 1 && RangeRender::render(context, staging, pageCount, ranges, context.pagesBegun)) {
                    outcome = RendererOutcome{true, 0, false, {}};
                } else {
                    outcome = RunRendererScript(staging, context.memoryLimit, context.programFolder,
                                                context.job.profile.scriptArguments(), progress);
                }
            });
            op.step(120, [&] { view.setApplicationBusy(true); });
            // The script has ended. A staged copy still there means it could not render every
            // page: the document failed, and whatever pages it left are not a whole document.
            op.step(122, [&] {
                if (FileExists(staged)) {
                    context.failureReason = RendererFailureReason(outcome, context.memoryLimit);
                    for (const QString &page : StagedPages(staging))
                        ForceDeleteFile(page);
                    ForceDeleteFile(staged);
                }
            });
        }
    } else if (context.failureReason.isEmpty()) {
        context.failureReason = QStringLiteral("could not be read");
    }

    QStringList pages;
    op.step(128, [&] {
        // Pages are taken only from a folder that is still ours alone.
        if (!context.staging().isIntact(staging))
            throw RuntimeError::about(RuntimeError::PermissionDenied, staging);
        pages = StagedPages(staging);
        // Read, but not one page came of it: what Ghostscript said tells a locked file from a
        // damaged one.
        if (pages.isEmpty() && context.failureReason.isEmpty())
            context.failureReason = outcome.started ? RendererFailureReason(outcome, context.memoryLimit)
                                                    : QStringLiteral("damaged PDF");
    });
    op.step(138, [&] { view.setApplicationBusy(true); });
    op.step(140, [&] { context.DocumentConverted = false; });
    if (context.keepPagesStaged) {
        // The joiner takes them from here: pages never pass through the output folder.
        if (!pages.isEmpty())
            op.step(142, [&] { context.DocumentConverted = true; });
        context.pagesWritten = pages;
        op.step(160, [&] { view.setApplicationBusy(false); });
        return;
    }
    QString lastFailure; // one report per cause, not one per page
    for (int i = 1; i <= pages.size(); ++i) {
        op.step(142, [&] { context.DocumentConverted = true; });
        op.step(146, [&] {
            const QString target = PageFileName(outputName, i);
            try {
                MoveFileReplacing(pages[i - 1], target);
                context.pagesWritten.append(target);
            } catch (const RuntimeError &error) {
                const QString cause = error.description().section(u':', 0, 0);
                if (cause == lastFailure)
                    return;
                lastFailure = cause;
                throw;
            }
        });
    }
    op.step(150, [&] { view.setApplicationBusy(true); });
    op.step(152, [&] { pages = StagedPages(staging); });
    for (const QString &page : std::as_const(pages))
        op.step(156, [&] { ForceDeleteFile(page); });
    op.step(160, [&] { view.setApplicationBusy(false); });
}
