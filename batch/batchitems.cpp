/*
 * Filters the front end's items in two passes, using item numbers counted from 1 throughout. The
 * first pass drops what a resumed production already finished and what failed before the run; the
 * second, only with skipUpToDate, drops what IsUpToDate finds current. For items 1 to 4, with item
 * 2 failed and item 3 up to date, the result is {1, 4}.
 */
#include "batchitems.h"

#include "batchlistener.h"
#include "conversionjob.h"
#include "productionbatch.h"
#include "uptodate.h"

QList<int> SortOut(const QList<BatchItem> &items, const ConversionJob &job, bool skipUpToDate,
                   ProductionBatch *production, BatchListener &listener)
{
    QList<int> kept;
    QStringList paths;
    for (const BatchItem &it : items)
        paths.append(it.path);
    // Indexed by item below, so this must hold one entry per path, in order. Without a production,
    // every entry is empty and every item reaches the failure test.
    const QList<std::optional<QString>> finished = production ? production->finishedOf(paths)
                                                              : QList<std::optional<QString>>(items.size());
    for (int item = 1; item <= items.size(); ++item) {
        const BatchItem &it = items[item - 1];
        // An engaged entry holding empty text means the item was placed before; holding text, it
        // means the item failed with those words.
        if (const std::optional<QString> &failedThen = finished[item - 1]) {
            // Resumed: placed before the interruption, under the numbers it has, or failed then.
            if (failedThen->isEmpty())
                listener.alreadyProduced(item, it.path);
            else
                listener.failedBefore(item, it.path, *failedThen);
        } else if (it.failure.isEmpty()) {
            kept.append(item);
        } else {
            listener.failedBefore(item, it.path, it.failure);
            if (production)
                production->fail(it.path, it.failure);
        }
    }
    // Without skipUpToDate the first pass gives the answer.
    if (!skipUpToDate)
        return kept;
    // What an earlier, interrupted batch finished is told, not made again.
    QList<int> stale;
    // Only the items kept by the first pass are checked against their output.
    for (int item : std::as_const(kept)) {
        if (IsUpToDate(job, items[item - 1].path))
            listener.skipped(item, items[item - 1].path);
        else
            stale.append(item);
    }
    return stale;
}
