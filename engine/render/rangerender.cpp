#include "rangerender.h"

#include "childprocess.h"
#include "enginecontext.h"
#include "fileprobe.h"
#include "pathnames.h"
#include "rendererscript.h"
#include "runtimeerror.h"
#include "stagedfiles.h"
#include "stagedpages.h"
#include "stagingarea.h"
#include "tiffpagenumber.h"

#include <QFile>
#include <QScopeGuard>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

struct Range
{
    int first = 0;
    int last = 0; // 0: to the end
    QString folder;
    std::unique_ptr<ChildProcess> process;
};

} // namespace

int RangeRender::rangesFor(int pages, int renderers)
{
    return std::clamp(pages / MinPagesPerRange, 1, std::max(1, renderers));
}

RangeRender::Outcome RangeRender::render(EngineContext &context, const QString &documentFolder, int pages, int ranges,
                         const std::function<void(int)> &onProgress, const QDeadlineTimer &deadline)
{
    if (ranges < 2 || pages < ranges)
        return Outcome::NotWhole;
    // The script is told the image in full, so that the range arguments stand where it expects them.
    const QStringList arguments = context.job.profile.explicitScriptArguments();

    std::vector<Range> parts(static_cast<size_t>(ranges));
    const auto cleanUp = qScopeGuard([&] {
        for (Range &part : parts) {
            part.process.reset(); // ends it, and all it started, if it still runs
            RemoveFolderTree(part.folder);
        }
    });
    const int perRange = (pages + ranges - 1) / ranges;
    const QString staged = StagedPdf(documentFolder);
    try {
        for (int i = 0; i < ranges; ++i) {
            Range &part = parts[size_t(i)];
            part.first = i * perRange + 1;
            // The last range runs to the end, so a document with more pages than it said loses none.
            part.last = i + 1 < ranges ? std::min(pages, (i + 1) * perRange) : 0;
            if (part.first > pages)
                return Outcome::NotWhole;
            part.folder = context.staging().newDocumentFolder();
            StageScriptFolder(context.programFolder, part.folder);
            CopyFileReplacing(staged, StagedPdf(part.folder));
            part.process = StartRendererScript(part.folder, context.memoryLimit, context.programFolder,
                                               arguments + QStringList{QString::number(part.first),
                                                                       part.last ? QString::number(part.last)
                                                                                 : QStringLiteral("-")}
                                                   + context.job.profile.scriptArgumentsAfterRange());
            if (!part.process)
                return Outcome::NotWhole;
        }
    } catch (const RuntimeError &) {
        return Outcome::NotWhole;
    }

    int ticks = 0;
    const auto tick = [&] {
        if (!onProgress || ++ticks % 5 != 0)
            return;
        int begun = 0;
        for (const Range &part : parts)
            begun += StagedPageCount(part.folder);
        onProgress(begun);
    };
    for (Range &part : parts) {
        const RendererOutcome outcome = FinishRendererScript(part.process.get(), part.folder, tick, deadline);
        if (context.stopRequested())
            return Outcome::Stopped;
        // Whole means: the script finished its range (its copy is gone) and made exactly its pages.
        const int made = int(StagedPages(part.folder).size());
        const int expected = part.last ? part.last - part.first + 1 : 0;
        if (outcome.exitCode != 0 || outcome.crashed || FileExists(StagedPdf(part.folder)) || made == 0
            || (expected && made != expected))
            return Outcome::NotWhole;
        if (!context.staging().isIntact(part.folder))
            return Outcome::NotWhole;
    }

    // Gathered in page order under the names the script would have given them, each carrying
    // its page number in the document (counted from 0, as the script's do), not in its range.
    int number = 0;
    for (const Range &part : parts) {
        for (const QString &page : StagedPages(part.folder)) {
            SetTiffPageNumber(page, quint16(number));
            if (!QFile::rename(page, StagedPageName(documentFolder, ++number))) {
                for (const QString &gathered : StagedPages(documentFolder))
                    QFile::remove(gathered);
                return Outcome::NotWhole;
            }
        }
    }
    return QFile::remove(staged) ? Outcome::Whole : Outcome::NotWhole;
}
