#include "filechange.h"

#include "filechange_platform.h"
#include "runtimeerror.h"

#include <QFile>

#include <windows.h>

// Windows refuses to delete a read-only file: the attribute is cleared for a second attempt, and
// set again should that fail too.
void RemoveOneFile(const QString &path)
{
    if (QFile::remove(path))
        return;
    const QFileDevice::Permissions permissions = QFile::permissions(path);
    if (permissions & QFileDevice::WriteOwner)
        return;
    if (QFile::setPermissions(path, permissions | QFileDevice::WriteOwner) && !QFile::remove(path))
        QFile::setPermissions(path, permissions);
}

void MoveFileIfMissing(const QString &source, const QString &target)
{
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
}
