#pragma once

#include <QString>

// What the batch core tells a front end of the documents it leaves out of the run, each by its
// place in the list the front end gave (from 1); the run's own events tell the rest.
class BatchListener
{
public:
    virtual ~BatchListener() = default;

    // Not converted again: its output is up to date.
    virtual void skipped(int item, const QString &path) = 0;
    // Not converted again: the production being resumed placed it (the same bytes, wherever the
    // file lies now).
    virtual void alreadyProduced(int item, const QString &path) = 0;
    // Failed before the run: it cannot be read, or it failed before the production being
    // resumed was interrupted (`reason`: the words it failed with then).
    virtual void failedBefore(int item, const QString &path, const QString &reason) = 0;
};
