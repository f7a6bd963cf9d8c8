/*
 * Compares exactly, positions 1 to count; once found, short-circuiting skips further text calls.
 */
#include "jobentries.h"

bool IsInJobList(const JobEntries &jobList, const QString &path)
{
    const int count = jobList.count();
    bool found = false;
    for (int i = 1; i <= count; ++i)
        found = found || jobList.text(i) == path;
    return found;
}
