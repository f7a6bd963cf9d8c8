/*
 * Identifies an entry by volume serial and 64-bit file index, opening the entry itself rather than
 * what a link points to.
 */
#include "fileidentity.h"

#include <QDir>

#include <windows.h>

FileIdentity IdentityOf(const QString &path)
{
    FileIdentity identity;
    // Attributes only, shared every way: asking must not get in the way of anyone using it.
    const std::wstring native = QDir::toNativeSeparators(path).toStdWString();
    // FILE_FLAG_BACKUP_SEMANTICS lets folders be opened too.
    const HANDLE handle =
        CreateFileW(native.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return identity;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool read = GetFileInformationByHandle(handle, &info);
    CloseHandle(handle);
    // A reparse point stays unknown, so a link never matches the folder it points to.
    if (!read || (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return identity;
    identity.volume = info.dwVolumeSerialNumber;
    identity.file = (quint64(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    // An index of 0 means the file system keeps none; such an identity is left unknown and matches
    // nothing.
    identity.known = identity.file != 0;
    return identity;
}
