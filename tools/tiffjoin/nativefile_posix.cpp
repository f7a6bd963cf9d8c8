/*
 * POSIX versions of the file helpers: thin wrappers over open, pread, pwrite and fstat, with names
 * passed on unchanged as bytes.
 */
#include "nativefile.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int openForReading(const std::string &path)
{
    // O_CLOEXEC keeps the descriptor out of programs this process executes.
    return open(path.c_str(), O_RDONLY | O_CLOEXEC);
}

ssize_t readAt(int fd, void *data, size_t size, uint64_t offset)
{
    return ::pread(fd, data, size, off_t(offset));
}

ssize_t writeAt(int fd, const void *data, size_t size, uint64_t offset)
{
    return ::pwrite(fd, data, size, off_t(offset));
}

bool regularFileSize(int fd, uint64_t &size)
{
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    size = uint64_t(st.st_size);
    return true;
}

std::vector<std::string> programArguments(int argc, char *argv[])
{
    // argv[0], the program name, is skipped.
    return std::vector<std::string>(argv + 1, argv + argc);
}

// POSIX streams do no newline translation, so nothing is needed.
void binaryStandardStreams() {}
