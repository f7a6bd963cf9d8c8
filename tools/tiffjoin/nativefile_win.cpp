/*
 * Windows versions of the file helpers. UTF-8 names are widened to UTF-16 for the wide calls,
 * positional reads and writes go through the CRT descriptor's Win32 handle with an OVERLAPPED
 * offset, and Win32 error codes are mapped to errno so callers see POSIX codes.
 */
#include "nativefile.h"

#include <cerrno>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#include <shellapi.h>

std::wstring widen(const std::string &utf8)
{
    if (utf8.empty())
        return {};
    // The first call measures, the second fills; a failed conversion gives n as 0 and an empty
    // result.
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
    std::wstring wide(size_t(n > 0 ? n : 0), L'\0');
    if (n > 0)
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), wide.data(), n);
    return wide;
}

std::string narrow(const std::wstring &wide)
{
    if (wide.empty())
        return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(size_t(n > 0 ? n : 0), '\0');
    if (n > 0)
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), utf8.data(), n, nullptr, nullptr);
    return utf8;
}

// Any code not listed becomes EIO.
int errnoFromWin32(unsigned long error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return EACCES;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_FILENAME_EXCED_RANGE:
        return ENAMETOOLONG;
    default:
        return EIO;
    }
}

int openForReading(const std::string &path)
{
    const std::wstring name = widen(path);
    // _O_NOINHERIT keeps the descriptor out of child processes.
    const int fd = _wopen(name.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
    // Windows opens no folder; say so as POSIX would when reading it.
    if (fd < 0) {
        const DWORD attributes = GetFileAttributesW(name.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
            errno = EISDIR;
    }
    return fd;
}

namespace {
// ReadFile/WriteFile at an offset: the Windows form of pread/pwrite.
ssize_t transferAt(int fd, void *data, size_t size, uint64_t offset, bool write)
{
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    if (handle == INVALID_HANDLE_VALUE) {
        errno = EBADF;
        return -1;
    }
    OVERLAPPED at{};
    // The 64-bit offset is split in two: 0x100000010 gives Offset 0x10 and OffsetHigh 1.
    at.Offset = DWORD(offset & 0xffffffffu);
    at.OffsetHigh = DWORD(offset >> 32);
    // Capped at 1 GiB, since the count is a DWORD; a larger request gets a short count, as pread
    // may give.
    const DWORD want = size > 0x40000000u ? 0x40000000u : DWORD(size);
    DWORD done = 0;
    const BOOL ok = write ? WriteFile(handle, data, want, &done, &at) : ReadFile(handle, data, want, &done, &at);
    if (!ok) {
        const DWORD error = GetLastError();
        // A read at or past the end reports ERROR_HANDLE_EOF; it is returned as 0 bytes, as pread
        // would.
        if (!write && error == ERROR_HANDLE_EOF)
            return 0;
        errno = errnoFromWin32(error);
        return -1;
    }
    return ssize_t(done);
}
} // namespace

ssize_t readAt(int fd, void *data, size_t size, uint64_t offset)
{
    return transferAt(fd, data, size, offset, false);
}

ssize_t writeAt(int fd, const void *data, size_t size, uint64_t offset)
{
    // The cast only fits the shared helper's signature; WriteFile only reads the buffer.
    return transferAt(fd, const_cast<void *>(data), size, offset, true);
}

bool regularFileSize(int fd, uint64_t &size)
{
    struct _stat64 st {};
    // Folders, pipes and devices give false, leaving size untouched.
    if (_fstat64(fd, &st) != 0 || (st.st_mode & _S_IFMT) != _S_IFREG)
        return false;
    size = uint64_t(st.st_size);
    return true;
}

std::vector<std::string> programArguments(int, char *[])
{
    std::vector<std::string> args;
    int count = 0;
    // argv is ignored: its ANSI form loses names outside the code page, so the wide command line
    // is split again. If splitting fails, the list is empty.
    wchar_t **wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!wide)
        return args;
    // Starts at 1 to skip the program name.
    for (int i = 1; i < count; ++i)
        args.push_back(narrow(wide[i]));
    LocalFree(wide);
    return args;
}

void binaryStandardStreams()
{
    // Binary mode stops the CRT turning "\n" into "\r\n" on output and "\r\n" into "\n" on input.
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
}
