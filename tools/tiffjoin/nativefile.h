#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <sys/types.h>

// Files named in UTF-8, on POSIX and on Windows alike. On Windows names go through the
// wide (UTF-16) calls, so that no name outside the ANSI code page is lost; descriptors are
// the C runtime's, never inherited by children.

// A descriptor open for reading, or -1 with errno set.
int openForReading(const std::string &path);

// Reads or writes at an offset without moving a shared position; -1 with errno on failure.
ssize_t readAt(int fd, void *data, size_t size, uint64_t offset);
ssize_t writeAt(int fd, const void *data, size_t size, uint64_t offset);

// True when `fd` is a regular file; its size goes to `size`.
bool regularFileSize(int fd, uint64_t &size);

// The program's arguments in UTF-8 (on Windows read from the wide command line).
std::vector<std::string> programArguments(int argc, char *argv[]);

// Standard input, output and error as bytes: no newline translation, the same output everywhere.
void binaryStandardStreams();

#ifdef _WIN32
std::wstring widen(const std::string &utf8);
std::string narrow(const std::wstring &wide);
// errno for a Win32 error code.
int errnoFromWin32(unsigned long error);
#endif
