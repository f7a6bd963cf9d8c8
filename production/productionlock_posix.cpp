/*
 * Takes the production lock with an exclusive, non-blocking flock on the lock file in the folder,
 * retrying when the locked file turns out to have already been unlinked by a copy letting go.
 * Release unlinks the file and then closes the descriptor. The move assignment leaves the source's
 * descriptor at -1, so only one object ever releases a given lock.
 */
#include "productionlock.h"

#include "pathnames.h"

#include <QDir>
#include <QFile>

#include <utility>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

ProductionLock &ProductionLock::operator=(ProductionLock &&other) noexcept
{
    if (this != &other) {
        release();
        m_path = std::move(other.m_path);
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

ProductionLock ProductionLock::Take(const QString &folder, QString &why)
{
    ProductionLock lock;
    const QString path = JoinPath(folder, FileName());
    const QByteArray name = QFile::encodeName(path);
    // A few tries: a copy letting go removes the file between our open and our flock.
    for (int attempt = 0; attempt < 5; ++attempt) {
        // O_NOFOLLOW makes a symbolic link at the name fail with ELOOP, reported as a link in the
        // file's place; O_CREAT with 0600 makes the file when it is missing.
        const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            why = QStringLiteral("cannot lock the production folder %1: %2")
                      .arg(QDir::toNativeSeparators(folder), errno == ELOOP ? QStringLiteral("a link stands in place of ") + FileName()
                                                                            : qt_error_string(errno));
            return lock;
        }
        struct stat held {};
        if (::fstat(fd, &held) != 0 || !S_ISREG(held.st_mode)) {
            ::close(fd);
            why = QStringLiteral("cannot lock the production folder %1: %2 is not a plain file")
                      .arg(QDir::toNativeSeparators(folder), FileName());
            return lock;
        }
        // LOCK_NB returns EWOULDBLOCK at once when another copy holds it; errno is saved before
        // close can change it.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(fd);
            why = error == EWOULDBLOCK
                ? QStringLiteral("another copy is working on the production in %1 (try again when it has finished)")
                      .arg(QDir::toNativeSeparators(folder))
                : QStringLiteral("cannot lock the production folder %1: %2").arg(QDir::toNativeSeparators(folder), qt_error_string(error));
            return lock;
        }
        struct stat named {};
        // The name must still lead to the very file just locked (same device and inode); otherwise
        // a releasing copy unlinked it after our open, and the loop opens afresh.
        if (::lstat(name.constData(), &named) == 0 && named.st_dev == held.st_dev && named.st_ino == held.st_ino) {
            lock.m_path = path;
            lock.m_fd = fd;
            return lock;
        }
        ::close(fd); // a file already let go of
    }
    // Five lost races in a row are reported as the folder being busy.
    why = QStringLiteral("another copy is working on the production in %1 (try again when it has finished)")
              .arg(QDir::toNativeSeparators(folder));
    return lock;
}

bool ProductionLock::isHeld() const
{
    return m_fd >= 0;
}

void ProductionLock::release()
{
    if (m_fd < 0)
        return;
    // Removed while still held, so no other copy takes a file about to go.
    ::unlink(QFile::encodeName(m_path).constData());
    ::close(m_fd);
    m_fd = -1;
}
