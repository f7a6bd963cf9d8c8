#include "rangerender.h"

#include "childprocess.h"
#include "enginecontext.h"
#include "fileprobe.h"
#include "foldertree.h"
#include "password.h"
#include "pathnames.h"
#include "rendererscript.h"
#include "runtimeerror.h"
#include "scriptarguments.h"
#include "stampprogram.h"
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
    PageRange pages;
    QString folder;
    std::unique_ptr<ChildProcess> process;
    bool started = false;
    bool gathered = false; // its pages moved to the document's folder, its own folder gone
};

} // namespace

int RangeRender::rangesFor(int pages, int renderers)
{
    return std::clamp(pages / MinPagesPerRange, 1, std::max(1, renderers));
}

QList<PageRange> RangeRender::plan(const QList<PageRange> &wanted, int renderers)
{
    renderers = std::max(1, renderers);
    // Only closed ranges can be cut; a range to the end of a document of unknown length stays one.
    int closedPages = 0;
    for (const PageRange &range : wanted)
        closedPages += range.last ? range.last - range.first + 1 : 0;
    QList<PageRange> planned;
    for (const PageRange &range : wanted) {
        const int pages = range.last ? range.last - range.first + 1 : 0;
        // A range gets renderers in proportion to its share of the pages, enough pages each.
        const int share = closedPages ? int(qint64(renderers) * pages / closedPages) : 1;
        const int parts = range.last ? std::clamp(std::min(share, pages / MinPagesPerRange), 1, renderers) : 1;
        const int perPart = (pages + parts - 1) / parts;
        for (int first = range.first, i = 0; i < parts && (!range.last || first <= range.last); ++i, first += perPart)
            planned.append({first, range.last ? (i + 1 < parts ? std::min(range.last, first + perPart - 1) : range.last) : 0});
    }
    return planned;
}

RangeRender::Outcome RangeRender::render(EngineContext &context, const QString &documentFolder,
                                         const QList<PageRange> &ranges, int renderers,
                                         const std::function<void(int)> &onProgress, const QDeadlineTimer &deadline,
                                         RendererOutcome *said, const Password *password,
                                         std::optional<qint64> stampFirst)
{
    if (ranges.isEmpty())
        return Outcome::NotWhole;
    renderers = std::max(1, renderers);
    std::vector<Range> parts(static_cast<size_t>(ranges.size()));
    const QString staged = StagedPdf(documentFolder);
    bool whole = false;
    const auto cleanUp = qScopeGuard([&] {
        for (Range &part : parts) {
            part.process.reset(); // ends it, and all it started, if it still runs
            RemoveFolderTree(part.folder);
        }
        // Pages of the ranges gathered before one failed are not a document.
        if (!whole) {
            for (const QString &page : StagedPages(documentFolder))
                QFile::remove(page);
        }
    });
    const auto start = [&](Range &part) {
        part.started = true;
        try {
            part.folder = context.staging().newDocumentFolder();
            StageScriptFolder(context.programFolder, part.folder);
            CopyFileReplacing(staged, StagedPdf(part.folder));
        } catch (const RuntimeError &) {
            return false;
        }
        // A range's pages count on from the number of its own first page.
        if (stampFirst && !WriteStampFile(part.folder, context.job.stamp, *stampFirst + part.pages.first - 1))
            return false;
        const QString first = QString::number(part.pages.first);
        const QString last = part.pages.last ? QString::number(part.pages.last) : QStringLiteral("-");
        // The script is told the image in full, so that the range arguments stand where it expects them.
        part.process = StartRendererScript(part.folder, context.memoryLimit, context.programFolder,
                                           ScriptArguments(context.job.profile, first, last, password != nullptr,
                                                           stampFirst.has_value()),
                                           password ? password->postScriptLine() : QByteArray());
        return part.process != nullptr;
    };
    for (size_t i = 0; i < parts.size(); ++i)
        parts[i].pages = ranges[qsizetype(i)];

    int ticks = 0;
    int gathered = 0;
    RenderNotes notes;
    const auto tick = [&] {
        if (!onProgress || ++ticks % 5 != 0)
            return;
        int begun = gathered;
        for (const Range &part : parts) {
            if (part.started && !part.gathered)
                begun += StagedPageCount(part.folder);
        }
        onProgress(begun);
    };
    // Ranges are taken in order, no more than `renderers` running at once; each range's pages are
    // moved into the document's folder as soon as it is whole.
    for (size_t i = 0; i < parts.size(); ++i) {
        for (size_t next = i; next < std::min(parts.size(), i + size_t(renderers)); ++next) {
            if (!parts[next].started && !start(parts[next]))
                return Outcome::NotWhole;
        }
        Range &part = parts[i];
        const RendererOutcome outcome = FinishRendererScript(part.process.get(), part.folder, tick, deadline);
        if (context.stopRequested())
            return Outcome::Stopped;
        // Whole means: the script finished its range (its copy is gone) and made exactly its pages.
        const QStringList pages = StagedPages(part.folder);
        const int expected = part.pages.last ? part.pages.last - part.pages.first + 1 : 0;
        if (outcome.exitCode != 0 || outcome.crashed || FileExists(StagedPdf(part.folder)) || pages.isEmpty()
            || (expected && pages.size() != expected) || !context.staging().isIntact(part.folder)) {
            if (said)
                *said = outcome;
            return Outcome::NotWhole;
        }
        // Each page carries its number in the document (counted from 0, as the script's do), not
        // in its range, and is named by it.
        for (int k = 0; k < pages.size(); ++k) {
            const int number = part.pages.first + k;
            SetTiffPageNumber(pages[k], quint16(number - 1));
            if (!QFile::rename(pages[k], StagedPageName(documentFolder, number)))
                return Outcome::NotWhole;
            ++gathered;
        }
        notes.add(outcome.notes);
        part.process.reset();
        RemoveFolderTree(std::exchange(part.folder, QString()));
        part.gathered = true;
    }
    whole = QFile::remove(staged);
    if (whole && said)
        *said = RendererOutcome{.started = true, .exitCode = 0, .messages = {}, .notes = notes};
    return whole ? Outcome::Whole : Outcome::NotWhole;
}
