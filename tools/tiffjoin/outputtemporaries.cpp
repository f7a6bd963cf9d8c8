#include "outputtemporaries.h"

#include "nativefile.h"

#include <cerrno>
#include <chrono>

#ifdef _WIN32
#include <stdlib.h>
#include <windows.h>
#else
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

const std::string kMarker = ".tiffjoin-";
constexpr size_t kSuffixLength = 6;
const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr size_t kAlphabetSize = sizeof kAlphabet - 1;

bool isSuffixChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

#ifndef _WIN32
void removeIfStale(int folderFd, const char *name, uid_t me, time_t now)
{
    const int fd = openat(folderFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat held {};
    struct stat named {};
    // The lock first: a live join holds it; then the name must still be the file we
    // locked, so that nothing created since is removed.
    if (fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && held.st_uid == me
        && now - held.st_mtime >= kStaleAfterSeconds && flock(fd, LOCK_EX | LOCK_NB) == 0
        && fstatat(folderFd, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == held.st_dev
        && named.st_ino == held.st_ino)
        unlinkat(folderFd, name, 0);
    close(fd);
}
#endif

bool fillRandom(unsigned char *random, size_t size)
{
#ifdef _WIN32
    for (size_t i = 0; i < size; ++i) {
        unsigned int value = 0;
        if (rand_s(&value) != 0)
            return false;
        random[i] = static_cast<unsigned char>(value);
    }
    return true;
#else
    return getrandom(random, size, 0) == ssize_t(size);
#endif
}

} // namespace

std::string temporaryNameFor(const std::string &outputName)
{
    unsigned char random[kSuffixLength];
    if (!fillRandom(random, sizeof random)) {
        // No entropy source: the clock still keeps names apart; O_EXCL does the rest.
        uint64_t seed = uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
        for (unsigned char &r : random) {
            seed = seed * 6364136223846793005u + 1442695040888963407u;
            r = static_cast<unsigned char>(seed >> 56);
        }
    }
    // Room in NAME_MAX for the dot and the suffix.
    std::string name = "." + outputName.substr(0, 200) + kMarker;
    for (unsigned char r : random)
        name += kAlphabet[r % kAlphabetSize];
    return name;
}

bool isTemporaryName(const std::string &entry)
{
    const size_t tail = kMarker.size() + kSuffixLength;
    if (entry.size() < 2 + tail || entry[0] != '.')
        return false;
    const size_t marker = entry.size() - tail;
    if (entry.compare(marker, kMarker.size(), kMarker) != 0)
        return false;
    for (size_t i = marker + kMarker.size(); i < entry.size(); ++i) {
        if (!isSuffixChar(entry[i]))
            return false;
    }
    return true;
}

#ifdef _WIN32
void removeStaleTemporaries(const std::wstring &folder)
{
    std::wstring pattern = folder;
    if (!pattern.empty() && pattern.back() != L'\\' && pattern.back() != L'/')
        pattern += L'\\';
    const std::wstring prefix = pattern;
    pattern += L".*.tiffjoin-*";
    WIN32_FIND_DATAW entry{};
    const HANDLE search = FindFirstFileW(pattern.c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE)
        return;
    FILETIME nowFile{};
    GetSystemTimeAsFileTime(&nowFile);
    const auto ticks = [](const FILETIME &t) { return (uint64_t(t.dwHighDateTime) << 32) | t.dwLowDateTime; };
    const uint64_t staleTicks = uint64_t(kStaleAfterSeconds) * 10000000u;
    do {
        const std::wstring wide(entry.cFileName);
        const std::string name = narrow(wide);
        if ((entry.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0
            || !isTemporaryName(name) || ticks(nowFile) - ticks(entry.ftLastWriteTime) < staleTicks)
            continue;
        // A running join keeps its file open without sharing: the removal fails there.
        DeleteFileW((prefix + wide).c_str());
    } while (FindNextFileW(search, &entry));
    FindClose(search);
}
#else
void removeStaleTemporaries(int folderFd)
{
    const int listFd = openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listFd < 0)
        return;
    DIR *dir = fdopendir(listFd);
    if (!dir) {
        close(listFd);
        return;
    }
    const uid_t me = geteuid();
    const time_t now = time(nullptr);
    while (const dirent *entry = readdir(dir)) {
        if ((entry->d_type == DT_REG || entry->d_type == DT_UNKNOWN) && isTemporaryName(entry->d_name))
            removeIfStale(folderFd, entry->d_name, me, now);
    }
    closedir(dir);
}
#endif
