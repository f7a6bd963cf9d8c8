/*
 * Takes the production lock by opening the lock file with no sharing and delete-on-close, so the
 * open handle itself is the lock and closing it removes the file. Release therefore only closes
 * the handle. The move assignment nulls the source's handle, so a handle is closed once.
 */
#include "productionlock.h"

#include "pathnames.h"

#include <QDir>

#include <utility>

#include <windows.h>

ProductionLock &ProductionLock::operator=(ProductionLock &&other) noexcept
{
    if (this != &other) {
        release();
        m_path = std::move(other.m_path);
        m_handle = std::exchange(other.m_handle, nullptr);
    }
    return *this;
}

ProductionLock ProductionLock::Take(const QString &folder, QString &why)
{
    ProductionLock lock;
    const QString path = JoinPath(folder, FileName());
    // No sharing: while this handle is open every other open fails with a sharing violation; the
    // file goes when the handle closes, also when the process is ended. Not inherited; a reparse
    // point is opened as itself and refused.
    const std::wstring native = QDir::toNativeSeparators(path).toStdWString();
    const HANDLE handle = CreateFileW(native.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr, OPEN_ALWAYS,
                                      FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        // A sharing violation or a denied access is read as another copy holding the file; any
        // other error names the system's message.
        why = error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED
            ? QStringLiteral("another copy is working on the production in %1 (try again when it has finished)")
                  .arg(QDir::toNativeSeparators(folder))
            : QStringLiteral("cannot lock the production folder %1: %2").arg(QDir::toNativeSeparators(folder), qt_error_string(int(error)));
        return lock;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    // A directory or reparse point at the name is closed again and refused, as is a handle whose
    // information cannot be read.
    if (!GetFileInformationByHandle(handle, &info)
        || (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY))) {
        CloseHandle(handle);
        why = QStringLiteral("cannot lock the production folder %1: %2 is not a plain file")
                  .arg(QDir::toNativeSeparators(folder), FileName());
        return lock;
    }
    lock.m_path = path;
    lock.m_handle = handle;
    return lock;
}

bool ProductionLock::isHeld() const
{
    return m_handle != nullptr;
}

void ProductionLock::release()
{
    if (m_handle)
        CloseHandle(m_handle);
    m_handle = nullptr;
}
