#include "filechange.h"

#include "filechange_platform.h"
#include "runtimeerror.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

void RemoveOneFile(const QString &path)
{
    QFile::remove(path);
}

void MoveFileIfMissing(const QString &source, const QString &target)
{
    const QByteArray from = QFile::encodeName(source);
    const QByteArray to = QFile::encodeName(target);
    struct stat st;
    if (::lstat(from.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        throw RuntimeError::about(RuntimeError::PathNotFound, source);
    // One call that refuses a taken name; where the file system cannot, a hard link does the same
    // (link never replaces), then the old name goes.
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return;
    if (errno == EINVAL || errno == ENOSYS) {
        if (::link(from.constData(), to.constData()) == 0) {
            ::unlink(from.constData());
            return;
        }
    }
    throw RuntimeError::about(errno == EACCES || errno == EPERM ? RuntimeError::PermissionDenied
                                                                 : RuntimeError::PathFileAccessError,
                              target);
}
