#include "tempoutputfile.h"

#include "joinerror.h"

#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The signal handler may only look at plain static data.
char g_pendingPath[PATH_MAX + 1];
volatile sig_atomic_t g_havePending = 0;

void setPending(const std::string &path)
{
    g_havePending = 0;
    if (path.size() < sizeof g_pendingPath) {
        std::memcpy(g_pendingPath, path.c_str(), path.size() + 1);
        g_havePending = 1;
    }
}

extern "C" void removePendingAndDie(int sig)
{
    if (g_havePending)
        unlink(g_pendingPath);
    // SA_RESETHAND restored the default action: die of the same signal.
    raise(sig);
}

std::string reason()
{
    return std::strerror(errno);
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

} // namespace

TempOutputFile::TempOutputFile(const std::string &requestedOutput)
    : m_target(requestedOutput)
{
    // The result gets the mode of the file it replaces, or that of any new file;
    // mkstemp alone would leave it readable by its owner only.
    mode_t mode = newFileMode();
    struct stat st {};
    if (stat(requestedOutput.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            throw JoinError(requestedOutput + ": is a folder");
        // Replacing by rename would bypass the file's own write protection.
        if (access(requestedOutput.c_str(), W_OK) != 0)
            throw JoinError("cannot replace " + requestedOutput + ": " + reason());
        if (char *real = realpath(requestedOutput.c_str(), nullptr)) {
            m_target = real;
            std::free(real);
        }
        mode = st.st_mode & 0777;
    }

    // Leave room in NAME_MAX for the dot and the suffix.
    const std::string folder = folderOf(m_target);
    std::string pattern = folder + "/." + nameOf(m_target).substr(0, 200) + ".tiffjoin-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    m_fd = mkostemp(buffer.data(), O_CLOEXEC);
    if (m_fd < 0)
        throw JoinError("cannot create a file in " + folder + ": " + reason());
    m_path = buffer.data();
    setPending(m_path);

    if (fchmod(m_fd, mode) != 0) {
        const std::string why = reason();
        discard();
        throw JoinError("cannot set the mode of " + m_path + ": " + why);
    }
}

TempOutputFile::~TempOutputFile()
{
    if (!m_committed)
        discard();
}

void TempOutputFile::discard()
{
    if (m_fd >= 0) {
        close(m_fd);
        m_fd = -1;
    }
    unlink(m_path.c_str());
    g_havePending = 0;
}

void TempOutputFile::commit()
{
    // A late write error (disk full on write-back) shows up here, before the rename.
    if (fsync(m_fd) != 0)
        throw JoinError("cannot write " + m_target + ": " + reason());
    const int fd = m_fd;
    m_fd = -1;
    if (close(fd) != 0)
        throw JoinError("cannot write " + m_target + ": " + reason());
    if (rename(m_path.c_str(), m_target.c_str()) != 0)
        throw JoinError("cannot replace " + m_target + ": " + reason());
    m_committed = true;
    g_havePending = 0;

    // Make the rename itself durable; failing that is no reason to report failure.
    const int dir = open(folderOf(m_target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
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
