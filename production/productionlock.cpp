#include "productionlock.h"

#include <utility>

// Taking, testing and letting go of the lock are the platform's own: productionlock_posix.cpp,
// productionlock_win.cpp.

ProductionLock::~ProductionLock()
{
    release();
}

ProductionLock::ProductionLock(ProductionLock &&other) noexcept
{
    *this = std::move(other);
}

QString ProductionLock::FileName()
{
    return QStringLiteral(".quorvane-lock");
}
