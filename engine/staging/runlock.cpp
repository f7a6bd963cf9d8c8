#include "runlock.h"

#include "pathnames.h"
#include "stagingarea.h"

#include <QDir>
#include <QFile>

#include <utility>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

const QString RunLock::FileName = QStringLiteral(".lock");

RunLock::~RunLock()
{
    release();
}

RunLock::RunLock(RunLock &&other) noexcept
{
    *this = std::move(other);
}

RunLock &RunLock::operator=(RunLock &&other) noexcept
{
    if (this != &other) {
        release();
#ifdef Q_OS_WIN
        m_handle = std::exchange(other.m_handle, nullptr);
#else
        m_fd = std::exchange(other.m_fd, -1);
#endif
    }
    return *this;
}

RunLock RunLock::Create(const QString &runFolder)
{
    return open(runFolder, true);
}

RunLock RunLock::Take(const QString &runFolder)
{
    return open(runFolder, false);
}

RunLock RunLock::open(const QString &runFolder, bool create)
{
    RunLock lock;
    const QString path = JoinPath(runFolder, FileName);
#ifdef Q_OS_WIN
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
#else
    const int flags = O_RDWR | O_NOFOLLOW | O_CLOEXEC | (create ? O_CREAT | O_EXCL : 0);
    const int fd = ::open(QFile::encodeName(path).constData(), flags, 0600);
    if (fd < 0)
        return lock;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return lock;
    }
    lock.m_fd = fd;
#endif
    return lock;
}

bool RunLock::isHeld() const
{
#ifdef Q_OS_WIN
    return m_handle != nullptr;
#else
    return m_fd >= 0;
#endif
}

void RunLock::removeFolder(const QString &runFolder)
{
#ifdef Q_OS_WIN
    release();
    RemoveFolderTree(runFolder);
#else
    RemoveFolderTree(runFolder);
    release();
#endif
}

void RunLock::release()
{
#ifdef Q_OS_WIN
    if (m_handle)
        CloseHandle(m_handle);
    m_handle = nullptr;
#else
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
#endif
}
