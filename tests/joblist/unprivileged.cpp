/*
 * While a root process holds the object, file-system checks on this thread run as user and group
 * Nobody, and the destructor switches both back to 0. locks() tells whether a folder fails to
 * open.
 */
#include "unprivileged.h"

#include <QFile>

#include <dirent.h>
#include <unistd.h>
#ifdef Q_OS_LINUX
#include <sys/fsuid.h>
#endif

namespace {
constexpr unsigned Nobody = 65534;
}

UnprivilegedLook::UnprivilegedLook()
{
#ifdef Q_OS_LINUX
    if (::geteuid() == 0) {
        ::setfsgid(Nobody);
        ::setfsuid(Nobody);
        m_switched = true;
    }
#endif
}

UnprivilegedLook::~UnprivilegedLook()
{
#ifdef Q_OS_LINUX
    if (m_switched) {
        ::setfsuid(0);
        ::setfsgid(0);
    }
#endif
}

bool UnprivilegedLook::locks(const QString &lockedFolder)
{
    DIR *dir = ::opendir(QFile::encodeName(lockedFolder).constData());
    if (!dir)
        return true;
    ::closedir(dir);
    return false;
}
