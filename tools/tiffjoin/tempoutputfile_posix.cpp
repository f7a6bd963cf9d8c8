#include "tempoutputfile.h"

#include "joinerror.h"
#include "outputtemporaries.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The signal handler may only look at plain static data.
char g_pendingName[NAME_MAX + 1];
volatile sig_atomic_t g_pendingFolder = -1;
volatile sig_atomic_t g_havePending = 0;

void setPending(int folderFd, const std::string &name)
{
    g_havePending = 0;
    if (name.size() < sizeof g_pendingName) {
        std::memcpy(g_pendingName, name.c_str(), name.size() + 1);
        g_pendingFolder = folderFd;
        g_havePending = 1;
    }
}

extern "C" void removePendingAndDie(int sig)
{
    if (g_havePending)
        unlinkat(g_pendingFolder, g_pendingName, 0);
    // SA_RESETHAND restored the default action: die of the same signal.
    raise(sig);
}

std::string reason(int error = errno)
{
    return std::strerror(error);
}

std::string folderOf(const std::string &path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string &path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

mode_t newFileMode()
{
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// Errors by which a file system says it has no O_TMPFILE.
bool lacksUnnamedFiles(int error)
{
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL || error == ENOENT;
}

constexpr int kNameAttempts = 100;

std::string procPathOf(int fd)
{
    return "/proc/self/fd/" + std::to_string(fd);
}

// An unnamed file is only of use if commit() can give it a name: through /proc, or with
// the capability AT_EMPTY_PATH asks for (which only root is assumed to have).
bool canLinkLater(int fd)
{
    struct stat st {};
    return geteuid() == 0 || stat(procPathOf(fd).c_str(), &st) == 0;
}

} // namespace

TempOutputFile::TempOutputFile(const std::string &output, Kind preferred)
    : m_output(output)
    , m_name(nameOf(output))
    , m_mode(newFileMode())
{
    if (m_name.empty() || m_name == "." || m_name == "..")
        throw JoinError(output + ": not a file name");
    const std::string folder = folderOf(output);
    m_folderFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_folderFd < 0)
        throw JoinError("cannot create a file in " + folder + ": " + reason());
    try {
        checkReplaceable();
        removeStaleTemporaries(m_folderFd);
        // Owner-only while incomplete; commit() gives it its mode.
        if (preferred == Kind::Unnamed)
            m_fd = openat(m_folderFd, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        if (m_fd >= 0 && !canLinkLater(m_fd)) {
            close(m_fd);
            m_fd = -1;
            createNamed();
        } else if (m_fd >= 0) {
            // Held through the moment the file has a temporary name in commit().
            flock(m_fd, LOCK_EX);
        } else if (preferred == Kind::Named || lacksUnnamedFiles(errno)) {
            createNamed();
        } else {
            throw JoinError("cannot create a file in " + folder + ": " + reason());
        }
    } catch (...) {
        discard();
        throw;
    }
}

TempOutputFile::~TempOutputFile()
{
    if (!m_committed)
        discard();
}

// What stands at the output's name is looked at itself, never what a link there names.
void TempOutputFile::checkReplaceable()
{
    struct stat st {};
    if (fstatat(m_folderFd, m_name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT)
            return;
        throw JoinError("cannot replace " + m_output + ": " + reason());
    }
    if (S_ISLNK(st.st_mode))
        return; // replaced by a new file of the usual mode
    if (S_ISDIR(st.st_mode))
        throw JoinError(m_output + ": is a folder");
    if (!S_ISREG(st.st_mode))
        throw JoinError(m_output + ": not a regular file");
    // A read-only file is the user's "keep this": replacing it by rename would bypass it.
    if (faccessat(m_folderFd, m_name.c_str(), W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) != 0)
        throw JoinError("cannot replace " + m_output + ": " + reason());
    // The result keeps the mode of the file it replaces.
    m_mode = st.st_mode & 0777;
}

void TempOutputFile::createNamed()
{
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const std::string name = temporaryNameFor(m_name);
        setPending(m_folderFd, name);
        const int fd = openat(m_folderFd, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            g_havePending = 0;
            if (errno == EEXIST)
                continue;
            throw JoinError("cannot create a file in " + folderOf(m_output) + ": " + reason());
        }
        // Between creating and locking, another join may have taken the file for a
        // leftover and removed it: then start again with a new name.
        struct stat st {};
        if (flock(fd, LOCK_EX) == 0 && fstat(fd, &st) == 0 && st.st_nlink > 0) {
            m_fd = fd;
            m_tempName = name;
            return;
        }
        close(fd);
        g_havePending = 0;
    }
    throw JoinError("cannot create a file in " + folderOf(m_output) + ": no free name");
}

// Gives the unnamed file a temporary name, from which it is renamed over the output.
void TempOutputFile::linkIntoFolder()
{
    const std::string procPath = procPathOf(m_fd);
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const std::string name = temporaryNameFor(m_name);
        setPending(m_folderFd, name);
        // AT_EMPTY_PATH needs a capability most users lack; /proc does the same for all.
        int linked = linkat(m_fd, "", m_folderFd, name.c_str(), AT_EMPTY_PATH);
        if (linked != 0 && errno != EEXIST)
            linked = linkat(AT_FDCWD, procPath.c_str(), m_folderFd, name.c_str(), AT_SYMLINK_FOLLOW);
        if (linked == 0) {
            m_tempName = name;
            return;
        }
        const int error = errno;
        g_havePending = 0;
        if (error != EEXIST)
            throw JoinError("cannot write " + m_output + ": " + reason(error));
    }
    throw JoinError("cannot write " + m_output + ": no free name");
}

void TempOutputFile::discard()
{
    if (!m_tempName.empty()) {
        unlinkat(m_folderFd, m_tempName.c_str(), 0);
        m_tempName.clear();
    }
    g_havePending = 0;
    if (m_fd >= 0) {
        close(m_fd);
        m_fd = -1;
    }
    if (m_folderFd >= 0) {
        close(m_folderFd);
        m_folderFd = -1;
    }
}

void TempOutputFile::commit()
{
    // A late write error (disk full on write-back) shows up here, before the rename.
    if (fsync(m_fd) != 0)
        throw JoinError("cannot write " + m_output + ": " + reason());
    if (fchmod(m_fd, m_mode) != 0)
        throw JoinError("cannot set the mode of " + m_output + ": " + reason());
    if (m_tempName.empty())
        linkIntoFolder();
    if (renameat(m_folderFd, m_tempName.c_str(), m_folderFd, m_name.c_str()) != 0)
        throw JoinError("cannot replace " + m_output + ": " + reason());
    m_committed = true;
    m_tempName.clear();
    g_havePending = 0;

    // Make the rename itself durable; failing that is no reason to report failure.
    fsync(m_folderFd);
    discard();
}

void installCleanupOnSignals()
{
    for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        struct sigaction old {};
        sigaction(sig, nullptr, &old);
        if (old.sa_handler == SIG_IGN)
            continue; // started with the signal ignored (nohup): keep it that way
        struct sigaction action {};
        action.sa_handler = removePendingAndDie;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESETHAND;
        sigaction(sig, &action, nullptr);
    }
    signal(SIGXFSZ, SIG_IGN);
    // A reader that went away must not kill us while printing a message.
    signal(SIGPIPE, SIG_IGN);
}
