// Stands in front of the real Ghostscript console program where a test must know how it was
// started. Laid out as PROGRAM\ps\gswin64c.exe with the real one at PROGRAM\gs\gswin64c.exe, it
// notes each start in PROGRAM\starts.log, "warm" (kept running, fed on standard input) or
// "script", with its own process id and the real one's; then runs the real one with the same
// arguments on the same standard handles, and ends as it ends.
#include <algorithm>
#include <cstdio>
#include <string>

#include <windows.h>

namespace {

std::wstring FolderOf(const std::wstring &path)
{
    return path.substr(0, path.find_last_of(L'\\'));
}

// The command line without the program's own name, as Windows parses it: quoted or up to a blank.
std::wstring ArgumentsOf(const std::wstring &line)
{
    std::size_t at = 0;
    if (!line.empty() && line[0] == L'"')
        at = line.find(L'"', 1) == std::wstring::npos ? line.size() : line.find(L'"', 1) + 1;
    else
        at = std::min(line.find_first_of(L" \t"), line.size());
    return line.substr(at);
}

void Note(const std::wstring &log, const std::string &line)
{
    // Appended whole: two renderers may start at once.
    const HANDLE file = CreateFileW(log.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    DWORD written = 0;
    WriteFile(file, line.data(), DWORD(line.size()), &written, nullptr);
    CloseHandle(file);
}

} // namespace

int main()
{
    wchar_t self[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return 99;
    const std::wstring program = FolderOf(FolderOf(self));
    const std::wstring real = program + L"\\gs\\gswin64c.exe";
    const std::wstring arguments = ArgumentsOf(GetCommandLineW());
    std::wstring line = L"\"" + real + L"\"" + arguments;

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(real.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &started))
        return 98;
    const bool warm = arguments.find(L"QvRender") != std::wstring::npos;
    char note[64];
    std::snprintf(note, sizeof note, "%s %lu %lu\n", warm ? "warm" : "script", GetCurrentProcessId(),
                  started.dwProcessId);
    Note(program + L"\\starts.log", note);
    WaitForSingleObject(started.hProcess, INFINITE);
    DWORD code = 1;
    GetExitCodeProcess(started.hProcess, &code);
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
    return int(code);
}
