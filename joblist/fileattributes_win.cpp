/*
 * Windows forms of the attribute checks, read with GetFileAttributesW, keeping only the Known
 * bits. FolderFiles here holds only the folder path and checks each name by its full path.
 */
#include "fileattributes.h"

#include "fileprobe.h"
#include "pathnames.h"
#include "runtimeerror.h"

#include <QDir>

#include <qt_windows.h>

int GetAttr(const QString &path)
{
    const QString native = QDir::toNativeSeparators(path);
    const DWORD value = GetFileAttributesW(reinterpret_cast<const wchar_t *>(native.utf16()));
    if (value == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        // Every failure other than access denied is reported as FileNotFound.
        throw RuntimeError(error == ERROR_ACCESS_DENIED ? RuntimeError::PermissionDenied : RuntimeError::FileNotFound);
    }
    return int(value) & Attribute::Known;
}

bool IsAddableFile(const QString &path)
{
    if (!IsExistingFile(path))
        return false;
    try {
        // The comparison is exact: Hidden|Archive|ReadOnly (35) is not 34, so such a file is
        // added.
        return GetAttr(path) != Attribute::HiddenFile;
    } catch (const RuntimeError &) {
        return false; // gone between the two looks
    }
}

FolderFiles::FolderFiles(const QString &folder)
    : m_folder(folder)
{
}

FolderFiles::~FolderFiles() = default;

bool FolderFiles::isAddable(const QString &name) const
{
    return IsAddableFile(JoinPath(m_folder, name));
}
