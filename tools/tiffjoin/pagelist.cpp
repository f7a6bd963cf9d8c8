/*
 * Builds the ordered list of page names from the page arguments and the list files named on the
 * command line. Each list is read whole and split on its own separator.
 */
#include "pagelist.h"

#include "joinerror.h"
#include "nativefile.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#ifdef _WIN32
#include <io.h>
#define STDIN_FILENO 0
#else
#include <unistd.h>
#endif

namespace {

std::string listName(const std::string &path)
{
    return path == "-" ? std::string("standard input") : path;
}

std::string readAll(const std::string &path)
{
    const bool fromStdin = path == "-";
    const int fd = fromStdin ? STDIN_FILENO : openForReading(path);
    if (fd < 0)
        throw JoinError(std::string(errno == EISDIR ? "cannot read" : "cannot open") + " the page list " + path + ": "
                        + std::strerror(errno));
    std::string text;
    char buffer[65536];
    // Reads in 64 KiB blocks until end of file and retries reads cut short by a signal; standard
    // input is read but never closed.
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int error = errno;
            if (!fromStdin)
                close(fd);
            throw JoinError("cannot read the page list " + listName(path) + ": " + std::strerror(error));
        }
        if (n == 0)
            break;
        text.append(buffer, size_t(n));
    }
    if (!fromStdin)
        close(fd);
    return text;
}

void appendEntries(const std::string &text, char separator, std::vector<std::string> &pages)
{
    size_t start = 0;
    // Splits on the separator and drops empty pieces; text after the last separator still counts.
    // Example: a, two newlines, then b give the entries a and b.
    while (start < text.size()) {
        size_t end = text.find(separator, start);
        if (end == std::string::npos)
            end = text.size();
        if (end > start)
            pages.emplace_back(text, start, end - start);
        start = end + 1;
    }
}

} // namespace

std::vector<std::string> pagesOf(const CommandLine &cmd)
{
    std::vector<std::string> pages;
    pages.reserve(cmd.pages.size());
    size_t next = 0; // next page argument to take
    for (const PageListFile &list : cmd.lists) {
        // Page arguments before the list's position come first. Example: arguments x, y and z with
        // a list at position 2 give x, y, the list's entries, then z.
        for (; next < list.position && next < cmd.pages.size(); ++next)
            pages.push_back(cmd.pages[next]);
        const std::string text = readAll(list.path);
        // Only newline-separated lists are checked, since there a NUL would be kept inside an
        // entry.
        if (list.separator == '\n' && text.find('\0') != std::string::npos)
            throw JoinError("the page list " + listName(list.path) + " holds a NUL byte (use -list0)");
        appendEntries(text, list.separator, pages);
    }
    for (; next < cmd.pages.size(); ++next)
        pages.push_back(cmd.pages[next]);
    return pages;
}
