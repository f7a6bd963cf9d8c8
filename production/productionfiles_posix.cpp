/*
 * POSIX side of the production's file helpers. Entries are examined with lstat, so the path's last
 * part is never followed, and folders are made with mkdir. Files are opened with open() under
 * O_NOFOLLOW and checked with fstat as regular before QFile takes over the descriptor. Failures
 * come back as the system's text for errno.
 */
#include "productionfiles.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

EntryKind KindOf(const QString &path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? EntryKind::Missing : EntryKind::Other;
    if (S_ISLNK(st.st_mode))
        return EntryKind::Link;
    if (S_ISDIR(st.st_mode))
        return EntryKind::Folder;
    return S_ISREG(st.st_mode) ? EntryKind::File : EntryKind::Other;
}

QString MakeOneFolder(const QString &path)
{
    // The mode 0777 is narrowed by the process umask.
    return ::mkdir(QFile::encodeName(path).constData(), 0777) == 0 ? QString() : qt_error_string(errno);
}

bool OpenPlainFile(QFile &file, const QString &path, QIODevice::OpenMode mode, QString &why)
{
    int flags = O_NOFOLLOW | O_CLOEXEC;
    if (mode & QIODevice::NewOnly)
        flags |= O_WRONLY | O_CREAT | O_EXCL; // O_EXCL: a link there is taken, never followed
    else if (mode & QIODevice::Append)
        flags |= O_WRONLY | O_APPEND;
    else if ((mode & QIODevice::ReadWrite) == QIODevice::ReadWrite)
        flags |= O_RDWR;
    else
        flags |= O_RDONLY;
    const QString verb = mode & QIODevice::WriteOnly ? QStringLiteral("cannot write ") : QStringLiteral("cannot read ");
    // O_NOFOLLOW makes open fail with ELOOP when the last part is a symbolic link, and that case
    // is reported in the production's own words.
    const int fd = ::open(QFile::encodeName(path).constData(), flags, 0666);
    if (fd < 0) {
        const int error = errno;
        why = verb + QDir::toNativeSeparators(path) + QStringLiteral(": ")
            + (error == ELOOP ? QStringLiteral("a link stands in its place (links are not followed)") : qt_error_string(error));
        return false;
    }
    struct stat st {};
    // fstat looks at what was actually opened, not at the path again, so a pipe or device that
    // opened is still refused here.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        why = verb + QDir::toNativeSeparators(path) + QStringLiteral(": it is not a plain file");
        return false;
    }
    file.setFileName(path);
    // NewOnly is dropped because the file exists by now; with AutoCloseHandle, QFile closes the
    // descriptor when it closes.
    if (!file.open(fd, mode & ~QIODevice::NewOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        why = verb + QDir::toNativeSeparators(path) + QStringLiteral(": ") + file.errorString();
        return false;
    }
    return true;
}

bool SyncToDisk(QFileDevice &file)
{
    return file.isOpen() && ::fsync(file.handle()) == 0;
}
