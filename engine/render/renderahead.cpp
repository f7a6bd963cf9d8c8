#include "renderahead.h"

#include "childprocess.h"
#include "enginecontext.h"
#include "foldertree.h"
#include "pathnames.h"
#include "pdfpagecount.h"
#include "pdfsignature.h"
#include "runtimeerror.h"
#include "scriptarguments.h"
#include "stampprogram.h"
#include "stagedfiles.h"
#include "stagedpages.h"
#include "stagingarea.h"
#include "warmrenderer.h"
#include "warmrenderers.h"

PendingRender::~PendingRender()
{
    if (warm)
        warm->abandon(); // a document not waited for goes with its renderer
    process.reset(); // ends the script and all it started
    RemoveFolderTree(folder);
}

RenderAhead::RenderAhead(EngineContext &context)
    : m_context(context)
{
}

RenderAhead::~RenderAhead()
{
    stopAll();
}

QList<int> RenderAhead::fill(int current)
{
    const ConversionJob &job = m_context.job;
    QList<int> begun;
    if (job.method != ConversionJob::Method::Ghostscript || job.destination == ConversionJob::Destination::None
        || m_context.stopRequested())
        return begun;
    const int last = std::min<int>(current + job.renderers - 1, job.documents.size());
    for (int index = current + 1; index <= last; ++index) {
        if (m_pending.count(index) != 0)
            continue;
        // Stamped pages need the document's first number, known only once every earlier
        // document's page count is.
        std::optional<qint64> stampFirst;
        if (job.stamp.isOn() && !(stampFirst = m_context.stampFirst(index)))
            continue;
        m_pending[index] = start(job.documents[index - 1], stampFirst);
        if (m_pending[index])
            begun.append(index);
    }
    return begun;
}

std::unique_ptr<PendingRender> RenderAhead::take(int index)
{
    const auto found = m_pending.find(index);
    if (found == m_pending.end())
        return nullptr;
    std::unique_ptr<PendingRender> pending = std::move(found->second);
    m_pending.erase(found);
    return pending;
}

void RenderAhead::stopAll()
{
    m_pending.clear();
}

std::unique_ptr<PendingRender> RenderAhead::start(const QString &pdf, std::optional<qint64> stampFirst)
{
    // Only what went well is kept: a document that cannot be staged is done again in its turn,
    // where its failure is reported as it would have been.
    auto pending = std::make_unique<PendingRender>();
    try {
        pending->folder = m_context.staging().newDocumentFolder();
        StageScriptFolder(m_context.programFolder, pending->folder);
        const QString staged = StagedPdf(pending->folder);
        CopyFileReplacing(pdf, staged);
        if (!FileHasPdfSignature(staged))
            return nullptr;
    } catch (const RuntimeError &) {
        return nullptr;
    }
    // A selection of pages goes ahead only as a page list to a warm renderer, and only when the
    // document says where it ends; otherwise it waits for its turn.
    const PageSelection &selection = m_context.job.pages;
    // Stamped: only a whole document, numbered from its page 1.
    if (stampFirst && !selection.isAll())
        return nullptr;
    pending->stampFirst = stampFirst;
    const QByteArray stamp = stampFirst ? StampProgram(m_context.job.stamp, *stampFirst) : QByteArray();
    if (stampFirst && stamp.isEmpty())
        return nullptr; // refused in its turn
    QList<PageRange> pages;
    if (!selection.isAll()) {
        const int pageCount = PdfPageCount(StagedPdf(pending->folder));
        pages = selection.within(pageCount);
        if (pageCount <= 0 || pages.isEmpty())
            return nullptr;
    }
    if (WarmRenderer *warm = m_context.warmRenderers ? m_context.warmRenderers->idle() : nullptr;
        warm && warm->begin(pending->folder, pages, stamp)) {
        pending->warm = warm;
        return pending;
    }
    if (!selection.isAll())
        return nullptr;
    if (stampFirst && !WriteStampFile(pending->folder, m_context.job.stamp, *stampFirst))
        return nullptr;
    pending->process = StartRendererScript(pending->folder, m_context.memoryLimit, m_context.programFolder,
                                           ScriptArguments(m_context.job.profile, QStringLiteral("-"), QStringLiteral("-"),
                                                           false, stampFirst.has_value()));
    if (!pending->process)
        return nullptr;
    return pending;
}
