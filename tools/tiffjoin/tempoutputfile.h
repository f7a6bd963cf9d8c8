#pragma once

#include <string>

// The output under construction: a file ".NAME.tiffjoin-XXXXXX" beside the requested
// output (same file system, unguessable name), renamed into place by commit(). Until
// then an existing output stays untouched; without commit() the file is removed.
class TempOutputFile
{
public:
    // Throws JoinError when the output cannot be replaced or the file cannot be created.
    explicit TempOutputFile(const std::string &requestedOutput);
    ~TempOutputFile();
    TempOutputFile(const TempOutputFile &) = delete;
    TempOutputFile &operator=(const TempOutputFile &) = delete;

    int fd() const { return m_fd; }
    const std::string &path() const { return m_path; }
    // Where commit() puts the file: the requested output, or the file a link there names.
    const std::string &target() const { return m_target; }

    // Flushes the file to disk and renames it to target(). Throws JoinError.
    void commit();

private:
    void discard();

    std::string m_target;
    std::string m_path;
    int m_fd = -1;
    bool m_committed = false;
};

// Removes a pending temporary file when the process is interrupted or terminated, and
// turns a file size limit or a closed stderr into a write error instead of a kill.
void installCleanupOnSignals();
