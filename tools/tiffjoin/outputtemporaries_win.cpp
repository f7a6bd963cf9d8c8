/*
 * Windows side of the temporaries: bytes come from rand_s, and a sweep deletes matching files left
 * unchanged for kStaleAfterSeconds.
 */
#include "outputtemporaries.h"

#include "nativefile.h"
#include "outputtemporaries_platform.h"

#include <stdlib.h>
#include <windows.h>

bool fillRandom(unsigned char *random, size_t size)
{
    for (size_t i = 0; i < size; ++i) {
        unsigned int value = 0;
        if (rand_s(&value) != 0)
            return false;
        // Only the low byte of each rand_s value is kept.
        random[i] = static_cast<unsigned char>(value);
    }
    return true;
}

void removeStaleTemporaries(const std::wstring &folder)
{
    std::wstring pattern = folder;
    if (!pattern.empty() && pattern.back() != L'\\' && pattern.back() != L'/')
        pattern += L'\\';
    const std::wstring prefix = pattern;
    // The wildcard only narrows the search; isTemporaryName makes the exact check.
    pattern += L".*.tiffjoin-*";
    WIN32_FIND_DATAW entry{};
    const HANDLE search = FindFirstFileW(pattern.c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE)
        return;
    FILETIME nowFile{};
    GetSystemTimeAsFileTime(&nowFile);
    const auto ticks = [](const FILETIME &t) { return (uint64_t(t.dwHighDateTime) << 32) | t.dwLowDateTime; };
    // FILETIME counts 100-nanosecond ticks, so 600 seconds are 6,000,000,000 ticks.
    const uint64_t staleTicks = uint64_t(kStaleAfterSeconds) * 10000000u;
    do {
        const std::wstring wide(entry.cFileName);
        const std::string name = narrow(wide);
        // Folders and reparse points are skipped, as are names that fail the pattern and files
        // written within the stale window.
        if ((entry.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0
            || !isTemporaryName(name) || ticks(nowFile) - ticks(entry.ftLastWriteTime) < staleTicks)
            continue;
        // A running join keeps its file open without sharing: the removal fails there.
        DeleteFileW((prefix + wide).c_str());
    } while (FindNextFileW(search, &entry));
    FindClose(search);
}
