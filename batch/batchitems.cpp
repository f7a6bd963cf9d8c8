#include "batchitems.h"

#include "batchlistener.h"
#include "conversionjob.h"
#include "productionbatch.h"
#include "uptodate.h"

QList<int> SortOut(const QList<BatchItem> &items, const ConversionJob &job, bool skipUpToDate,
                   ProductionBatch *production, BatchListener &listener)
{
    QList<int> kept;
    for (int item = 1; item <= items.size(); ++item) {
        const BatchItem &it = items[item - 1];
        QString failedThen;
        if (production && production->isFinished(it.path, &failedThen)) {
            // Resumed: placed before the interruption, under the numbers it has, or failed then.
            if (failedThen.isEmpty())
                listener.skipped(item, it.path);
            else
                listener.failedBefore(item, it.path, failedThen);
        } else if (it.failure.isEmpty()) {
            kept.append(item);
        } else {
            listener.failedBefore(item, it.path, it.failure);
            if (production)
                production->fail(it.path, it.failure);
        }
    }
    if (!skipUpToDate)
        return kept;
    // What an earlier, interrupted batch finished is told, not made again.
    QList<int> stale;
    for (int item : std::as_const(kept)) {
        if (IsUpToDate(job, items[item - 1].path))
            listener.skipped(item, items[item - 1].path);
        else
            stale.append(item);
    }
    return stale;
}
