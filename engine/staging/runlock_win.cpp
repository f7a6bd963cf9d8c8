#include "runlock.h"

#include "foldertree.h"
#include "pathnames.h"

#include <QDir>

#include <utility>

#include <windows.h>

RunLock &RunLock::operator=(RunLock &&other) noexcept
{
    if (this != &other) {
        release();
        m_handle = std::exchange(other.m_handle, nullptr);
    }
    return *this;
}

RunLock RunLock::open(const QString &runFolder, bool create)
{
    RunLock lock;
    const QString path = JoinPath(runFolder, FileName);
    // No sharing: while this handle is open every other open fails with a sharing violation. Not
    // inherited, so a renderer that outlives us does not keep the folder locked. A reparse point
    // is opened as itself, never followed.
    const std::wstring native = QDir::toNativeSeparators(path).toStdWString();
    const HANDLE handle = CreateFileW(native.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                      create ? CREATE_NEW : OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return lock;
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(handle, &info)
        || (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY))) {
        CloseHandle(handle);
        return lock;
    }
    lock.m_handle = handle;
    return lock;
}

bool RunLock::isHeld() const
{
    return m_handle != nullptr;
}

void RunLock::removeFolder(const QString &runFolder)
{
    release();
    RemoveFolderTree(runFolder);
}

void RunLock::release()
{
    if (m_handle)
        CloseHandle(m_handle);
    m_handle = nullptr;
}
