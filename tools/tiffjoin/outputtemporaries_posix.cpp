/*
 * Finds leftover temporaries in a folder and removes those that no live join holds, and supplies
 * entropy from getrandom.
 */
#include "outputtemporaries.h"

#include "outputtemporaries_platform.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

bool fillRandom(unsigned char *random, size_t size)
{
    // A short read counts as failure, so the caller falls back to the clock.
    return getrandom(random, size, 0) == ssize_t(size);
}

namespace {

void removeIfStale(int folderFd, const char *name, uid_t me, time_t now)
{
    // O_NOFOLLOW keeps a link from being opened, and O_NONBLOCK keeps a FIFO from blocking the
    // open; the fstat below rejects anything but a regular file.
    const int fd = openat(folderFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat held {};
    struct stat named {};
    // The lock first: a live join holds it; then the name must still be the file we
    // locked, so that nothing created since is removed.
    if (fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && held.st_uid == me
        && now - held.st_mtime >= kStaleAfterSeconds && flock(fd, LOCK_EX | LOCK_NB) == 0
        && fstatat(folderFd, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == held.st_dev
        && named.st_ino == held.st_ino)
        unlinkat(folderFd, name, 0);
    close(fd);
}

} // namespace

void removeStaleTemporaries(int folderFd)
{
    // A second descriptor is opened because closedir() closes the one that fdopendir() takes, and
    // folderFd stays the caller's.
    const int listFd = openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listFd < 0)
        return;
    DIR *dir = fdopendir(listFd);
    if (!dir) {
        close(listFd);
        return;
    }
    const uid_t me = geteuid();
    const time_t now = time(nullptr);
    while (const dirent *entry = readdir(dir)) {
        // DT_UNKNOWN entries are passed on too; removeIfStale checks the real type.
        if ((entry->d_type == DT_REG || entry->d_type == DT_UNKNOWN) && isTemporaryName(entry->d_name))
            removeIfStale(folderFd, entry->d_name, me, now);
    }
    closedir(dir);
}
