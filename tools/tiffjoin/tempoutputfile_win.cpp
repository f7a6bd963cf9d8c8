// The output under construction on Windows. The file is created beside the output, hidden,
// and marked for deletion at once: however the join ends (an error, a crash, the program's
// job ended), closing its last handle removes it. commit() withdraws the mark and renames it
// by its handle over the output's name, so a link standing there is replaced, not followed.
#include "tempoutputfile.h"

#include "joinerror.h"
#include "nativefile.h"
#include "outputtemporaries.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace {

std::string reason(DWORD error = GetLastError())
{
    return std::strerror(errnoFromWin32(error));
}

size_t lastSeparator(const std::string &path)
{
    return path.find_last_of("/\\");
}

std::string folderOf(const std::string &path)
{
    const auto slash = lastSeparator(path);
    if (slash == std::string::npos)
        return ".";
    // "C:\name" keeps the root's separator; "\name" too.
    if (slash == 0 || (slash == 2 && path[1] == ':'))
        return path.substr(0, slash + 1);
    return path.substr(0, slash);
}

std::string nameOf(const std::string &path)
{
    const auto slash = lastSeparator(path);
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string join(const std::string &folder, const std::string &name)
{
    if (folder.empty() || folder.back() == '\\' || folder.back() == '/')
        return folder + name;
    return folder + "\\" + name;
}

constexpr int kNameAttempts = 100;

bool setDeleteOnClose(HANDLE file, bool remove)
{
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = remove ? TRUE : FALSE;
    return SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition) != 0;
}

} // namespace

TempOutputFile::TempOutputFile(const std::string &output, Kind)
    : m_output(output)
    , m_name(nameOf(output))
{
    if (m_name.empty() || m_name == "." || m_name == "..")
        throw JoinError(output + ": not a file name");
    const std::string folder = folderOf(output);
    const DWORD folderAttributes = GetFileAttributesW(widen(folder).c_str());
    if (folderAttributes == INVALID_FILE_ATTRIBUTES || !(folderAttributes & FILE_ATTRIBUTE_DIRECTORY))
        throw JoinError("cannot create a file in " + folder + ": " + reason());
    checkReplaceable();
    removeStaleTemporaries(widen(folder));
    createNamed();
}

TempOutputFile::~TempOutputFile()
{
    if (!m_committed)
        discard();
}

// What stands at the output's name is looked at itself, never what a link there names.
void TempOutputFile::checkReplaceable()
{
    const DWORD attributes = GetFileAttributesW(widen(m_output).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            return;
        throw JoinError("cannot replace " + m_output + ": " + reason(error));
    }
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return; // replaced by a new file
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        throw JoinError(m_output + ": is a folder");
    // A read-only file is the user's "keep this".
    if (attributes & FILE_ATTRIBUTE_READONLY)
        throw JoinError("cannot replace " + m_output + ": " + std::strerror(EACCES));
}

void TempOutputFile::createNamed()
{
    const std::string folder = folderOf(m_output);
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const std::string name = temporaryNameFor(m_name);
        // No sharing: while the join runs no one else opens or removes it.
        const HANDLE file = CreateFileW(widen(join(folder, name)).c_str(),
                                        GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_TEMPORARY, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            const DWORD error = GetLastError();
            if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS)
                continue;
            throw JoinError("cannot create a file in " + folder + ": " + reason(error));
        }
        if (!setDeleteOnClose(file, true)) {
            const DWORD error = GetLastError();
            CloseHandle(file);
            DeleteFileW(widen(join(folder, name)).c_str());
            throw JoinError("cannot create a file in " + folder + ": " + reason(error));
        }
        m_fd = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_RDWR | _O_BINARY);
        if (m_fd < 0) {
            CloseHandle(file);
            throw JoinError("cannot create a file in " + folder + ": " + std::strerror(errno));
        }
        m_tempName = name;
        return;
    }
    throw JoinError("cannot create a file in " + folder + ": no free name");
}

void TempOutputFile::linkIntoFolder() {}

void TempOutputFile::discard()
{
    // The deletion mark removes the file with its last handle.
    m_tempName.clear();
    if (m_fd >= 0) {
        _close(m_fd);
        m_fd = -1;
    }
}

void TempOutputFile::commit()
{
    const HANDLE file = reinterpret_cast<HANDLE>(_get_osfhandle(m_fd));
    // A late write error shows up here, before the rename.
    if (!FlushFileBuffers(file))
        throw JoinError("cannot write " + m_output + ": " + reason());
    const std::wstring target = widen(m_output);
    std::vector<char> buffer(sizeof(FILE_RENAME_INFO) + target.size() * sizeof(wchar_t));
    auto *rename = reinterpret_cast<FILE_RENAME_INFO *>(buffer.data());
    rename->ReplaceIfExists = TRUE;
    rename->RootDirectory = nullptr;
    rename->FileNameLength = DWORD(target.size() * sizeof(wchar_t));
    std::memcpy(rename->FileName, target.data(), target.size() * sizeof(wchar_t));
    if (!setDeleteOnClose(file, false))
        throw JoinError("cannot write " + m_output + ": " + reason());
    if (!SetFileInformationByHandle(file, FileRenameInfo, rename, DWORD(buffer.size()))) {
        const DWORD error = GetLastError();
        setDeleteOnClose(file, true);
        throw JoinError("cannot replace " + m_output + ": " + reason(error));
    }
    SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_NORMAL);
    m_committed = true;
    m_tempName.clear();
    discard();
}

// Nothing to catch: the deletion mark does the clean-up whichever way the process ends.
void installCleanupOnSignals() {}
