#pragma once

#include <QString>

// The lock a running copy holds on its run folder, through the file ".lock" inside it, for as
// long as the copy runs. Whoever can take it knows the copy that made the folder has ended.
//
// POSIX: an exclusive flock on the open file. Windows: the file opened with no sharing at all, so
// no other process can open it (nor remove it) until the handle is closed. Either way the
// operating system lets go when the process ends, also when it is killed outright.
class RunLock
{
public:
    RunLock() = default;
    ~RunLock();
    RunLock(RunLock &&other) noexcept;
    RunLock &operator=(RunLock &&other) noexcept;
    RunLock(const RunLock &) = delete;
    RunLock &operator=(const RunLock &) = delete;

    // A new lock file in a folder just made, held; not held when the file exists or cannot be made.
    static RunLock Create(const QString &runFolder);
    // The lock of an existing run folder, held; not held while someone else holds it.
    static RunLock Take(const QString &runFolder);

    bool isHeld() const;

    // Removes the run folder and lets the lock go: on POSIX in that order, so that no other copy
    // finds the folder free while it is being emptied; on Windows a file held open cannot be
    // removed, so the lock goes first.
    void removeFolder(const QString &runFolder);

    static const QString FileName;

private:
    static RunLock open(const QString &runFolder, bool create);
    void release();

#ifdef Q_OS_WIN
    void *m_handle = nullptr;
#else
    int m_fd = -1;
#endif
};
