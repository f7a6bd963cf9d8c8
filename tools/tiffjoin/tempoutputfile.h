#pragma once

#include <string>
#include <sys/types.h>

// The output under construction, in the output's own folder. Where the file system
// allows, it has no name until commit() (O_TMPFILE), so that however the join ends
// nothing of it is left; elsewhere it is named ".NAME.tiffjoin-XXXXXX", locked while it
// lives, and a later join removes it if it was left behind. On Windows it is named so and
// marked for deletion on close until commit().
//
// commit() puts it in place by renaming over the output's name: whatever stands there
// (a file, a link planted by someone else) is replaced as a name, never written through.
// Until then an existing output stays untouched; without commit() nothing is left.
class TempOutputFile
{
public:
    enum class Kind { Unnamed, Named };

    // Throws JoinError when the output may not be replaced or no file can be created.
    // `preferred` Named skips O_TMPFILE (file systems without it behave so).
    explicit TempOutputFile(const std::string &output, Kind preferred = Kind::Unnamed);
    ~TempOutputFile();
    TempOutputFile(const TempOutputFile &) = delete;
    TempOutputFile &operator=(const TempOutputFile &) = delete;

    int fd() const { return m_fd; }
    const std::string &output() const { return m_output; }
    Kind kind() const { return m_tempName.empty() ? Kind::Unnamed : Kind::Named; }

    // Flushes the file to disk and renames it to the output's name. Throws JoinError.
    void commit();

private:
    void checkReplaceable();
    void createNamed();
    void linkIntoFolder();
    void discard();

    std::string m_output; // as requested, for messages
    std::string m_name;   // its last component, in m_folderFd
    int m_fd = -1;
    std::string m_tempName; // empty while the file has no name
#ifndef _WIN32
    int m_folderFd = -1;
    mode_t m_mode = 0; // the mode the output gets
#endif
    bool m_committed = false;
};

// Removes a pending temporary file when the process is interrupted or terminated, and
// turns a file size limit or a closed stderr into a write error instead of a kill.
void installCleanupOnSignals();
