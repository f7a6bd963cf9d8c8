#pragma once

#include <QString>

// Read access to the job list: the ordered paths a conversion run works through, counted from 1.
class JobEntries
{
public:
    virtual ~JobEntries() = default;
    virtual int count() const = 0;
    virtual QString text(int position) const = 0;
};

// True when some entry equals the path exactly (case-sensitive).
bool IsInJobList(const JobEntries &jobList, const QString &path);
