/*
 * Holds the run lock on POSIX as an open descriptor with an exclusive flock; -1 means not held.
 */
#include "runlock.h"

#include "foldertree.h"
#include "pathnames.h"

#include <QFile>

#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

RunLock &RunLock::operator=(RunLock &&other) noexcept
{
    if (this != &other) {
        release();
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

RunLock RunLock::open(const QString &runFolder, bool create)
{
    RunLock lock;
    const QString path = JoinPath(runFolder, FileName);
    // O_NOFOLLOW refuses a link in the lock file's place, O_CLOEXEC keeps renderers from
    // inheriting it, O_EXCL makes Create fail on an existing file.
    const int flags = O_RDWR | O_NOFOLLOW | O_CLOEXEC | (create ? O_CREAT | O_EXCL : 0);
    const int fd = ::open(QFile::encodeName(path).constData(), flags, 0600);
    if (fd < 0)
        return lock;
    // LOCK_NB returns unheld at once while another process holds the lock.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return lock;
    }
    lock.m_fd = fd;
    return lock;
}

bool RunLock::isHeld() const
{
    return m_fd >= 0;
}

void RunLock::removeFolder(const QString &runFolder)
{
    RemoveFolderTree(runFolder);
    release();
}

void RunLock::release()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}
