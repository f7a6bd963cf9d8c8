#pragma once

#include <QList>
#include <QString>

class BatchListener;
class ProductionBatch;
struct ConversionJob;

// A document a front end names, with why it cannot be converted when that is known before the run.
struct BatchItem
{
    QString path;
    QString failure; // empty: to be converted
};

// The items to convert, by their places in `items` (from 1). Left out and told `listener`: what
// a resumed `production` placed (already produced) or failed on before (failed, with its reason), what
// failed before the run (also recorded in the production), and, with `skipUpToDate`, what `job`
// would only write again.
QList<int> SortOut(const QList<BatchItem> &items, const ConversionJob &job, bool skipUpToDate,
                   ProductionBatch *production, BatchListener &listener);
