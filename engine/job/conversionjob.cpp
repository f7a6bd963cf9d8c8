/*
 * Works out run defaults: how many renderers to use, and how long each document may render.
 */
#include "conversionjob.h"

#include <QThread>

#include <algorithm>

int DefaultRenderers()
{
    return qMax(1, QThread::idealThreadCount());
}

double TimeLimitMinutes(const ConversionJob &job, int pages)
{
    // An unset limit allows 10 minutes plus half a minute per page; an unknown count counts as 200
    // pages, giving 110 minutes.
    if (job.timeLimitMinutes > 0)
        return job.timeLimitMinutes;
    return 10.0 + 0.5 * (pages > 0 ? std::min(pages, 1000000) : 200);
}
