#include "runlock.h"

#include <utility>

// Holding, testing and letting go of the lock are the platform's own: runlock_posix.cpp,
// runlock_win.cpp.

const QString RunLock::FileName = QStringLiteral(".lock");

RunLock::~RunLock()
{
    release();
}

RunLock::RunLock(RunLock &&other) noexcept
{
    *this = std::move(other);
}

RunLock RunLock::Create(const QString &runFolder)
{
    return open(runFolder, true);
}

RunLock RunLock::Take(const QString &runFolder)
{
    return open(runFolder, false);
}
