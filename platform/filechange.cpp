#include "filechange.h"

#include "fileprobe.h"
#include "folderlisting.h"
#include "pathnames.h"
#include "runtimeerror.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryFile>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// Deletes one file. Windows refuses to delete a read-only file: the attribute is cleared for a
// second attempt, and set again should that fail too.
void removeFile(const QString &path)
{
    if (QFile::remove(path))
        return;
#ifdef Q_OS_WIN
    const QFileDevice::Permissions permissions = QFile::permissions(path);
    if (permissions & QFileDevice::WriteOwner)
        return;
    if (QFile::setPermissions(path, permissions | QFileDevice::WriteOwner) && !QFile::remove(path))
        QFile::setPermissions(path, permissions);
#endif
}

} // namespace

void ForceDeleteFile(const QString &pathOrPattern)
{
    QCoreApplication::processEvents();
    const QString name = GetFileName(pathOrPattern);
    if (!name.contains(u'*') && !name.contains(u'?')) {
        if (IsExistingFile(pathOrPattern) || (FileExists(pathOrPattern) && !IsFolder(pathOrPattern)))
            removeFile(pathOrPattern);
        return;
    }
    // A bare pattern names files of the current folder, and is deleted there too.
    QString folder = GetParentFolder(pathOrPattern);
    if (folder.isEmpty())
        folder = QStringLiteral(".");
    try {
        for (const QString &match : GetFilesInFolder(folder, name))
            removeFile(JoinPath(folder, match));
    } catch (const RuntimeError &) {
        // a folder that cannot be listed has nothing we may delete
    }
}

void WriteFileIfMissing(const QByteArray &bytes, const QString &path, QFileDevice::Permissions permissions)
{
    QCoreApplication::processEvents();
    if (FileExists(path))
        return;
    // Written under a temporary name first: a half-written file must never be taken for a whole one.
    QString written;
    {
        QTemporaryFile temp(GetParentFolder(path) + QStringLiteral(".writing-XXXXXX"));
        if (!temp.open())
            throw RuntimeError(RuntimeError::PathNotFound);
        if (temp.write(bytes) != bytes.size() || !temp.flush())
            throw RuntimeError(RuntimeError::PathFileAccessError);
        temp.setPermissions(permissions);
        written = temp.fileName();
        // Let go of entirely before the rename: Windows renames no file that is still open.
        temp.setAutoRemove(false);
    }
    // rename never replaces an existing file, so a file that appeared meanwhile wins
    if (!QFile::rename(written, path)) {
        QFile::remove(written);
        if (!FileExists(path))
            throw RuntimeError(RuntimeError::PathFileAccessError);
    }
}

void MoveFileIfMissing(const QString &source, const QString &target)
{
#ifdef Q_OS_WIN
    const DWORD attributes = GetFileAttributesW(reinterpret_cast<const wchar_t *>(source.utf16()));
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)))
        throw RuntimeError::about(RuntimeError::PathNotFound, source);
    // Without MOVEFILE_REPLACE_EXISTING the system refuses a name that is taken.
    if (!MoveFileExW(reinterpret_cast<const wchar_t *>(source.utf16()),
                     reinterpret_cast<const wchar_t *>(target.utf16()), 0)) {
        throw RuntimeError::about(GetLastError() == ERROR_ACCESS_DENIED ? RuntimeError::PermissionDenied
                                                                        : RuntimeError::PathFileAccessError,
                                  target);
    }
#else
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
#endif
}
