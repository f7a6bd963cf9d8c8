#include "childprocess.h"

#include <atomic>
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>
#ifdef Q_OS_LINUX
#include <sys/prctl.h>
#endif

namespace {

// The process groups of running children, kept where a signal handler may read them: a fixed
// table of atomics, no allocation, no locks.
constexpr int MaxGroups = 256;
std::atomic<qint64> groups[MaxGroups];

void addGroup(qint64 group)
{
    for (auto &slot : groups) {
        qint64 empty = 0;
        if (slot.compare_exchange_strong(empty, group))
            return;
    }
}

void removeGroup(qint64 group)
{
    for (auto &slot : groups) {
        qint64 expected = group;
        if (slot.compare_exchange_strong(expected, 0))
            return;
    }
}

void killGroups()
{
    for (auto &slot : groups) {
        if (const qint64 group = slot.load(); group > 0)
            ::kill(-static_cast<pid_t>(group), SIGKILL);
    }
}

void onTermination(int signal)
{
    killGroups();
    // Ends as the signal would have, now that nothing is left behind.
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

} // namespace

void ChildProcess::useWindowStyle(int windowStyle)
{
    Q_UNUSED(windowStyle);
}

void ChildProcess::prepareStart()
{
    const qint64 limit = m_memoryLimit;
    const pid_t parent = ::getpid();
    m_process.setChildProcessModifier([limit, parent] {
        ::setpgid(0, 0);
        // Should this program die without a word (SIGKILL runs no handler), its direct child goes
        // with it; the renderer script passes the same on to its Ghostscript. Had it died before
        // the request was made, nobody would send the signal: the child gives up at once.
#ifdef Q_OS_LINUX
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(127);
#else
        Q_UNUSED(parent);
#endif
        if (limit > 0) {
            const rlimit cap{rlim_t(limit), rlim_t(limit)};
            ::setrlimit(RLIMIT_AS, &cap);
        }
    });
}

void ChildProcess::forgetStart()
{
}

void ChildProcess::holdGroup()
{
    addGroup(m_group);
}

void ChildProcess::endChildren()
{
    ::kill(-static_cast<pid_t>(m_group), SIGKILL);
    removeGroup(m_group);
}

void ChildProcess::killAll()
{
    killGroups();
}

void ChildProcess::EndChildrenOnTermination()
{
    struct sigaction action {};
    action.sa_handler = onTermination;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        // A handler the program set up itself is left as it is.
        struct sigaction current {};
        if (::sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_DFL)
            ::sigaction(signal, &action, nullptr);
    }
}
