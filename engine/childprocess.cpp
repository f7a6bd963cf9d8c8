/*
 * Runs an outside program through QProcess and records its process group in a fixed table of
 * atomics, so that a signal handler or killAll can end each running child together with what it
 * started. start installs the termination handlers once, lets the child lead its own group under
 * an address-space cap on POSIX, records the group, and feeds any prepared input. wait spins an
 * event loop until the process finishes and then kills the group. endGroup is the only place a
 * group leaves the table. On Windows the table is filled but never acted on, and killAll kills the
 * QProcess objects kept in a set.
 */
#include "childprocess.h"

#include <QEventLoop>
#include <QSet>
#include <QTimer>

#include <atomic>
#include <mutex>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <csignal>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace {

// The process groups of running children, kept where a signal handler may read them: a fixed
// table of atomics, no allocation, no locks.
constexpr int MaxGroups = 256;
// Zero marks a free slot, and static storage starts every slot at zero. Beyond 256 children at
// once, the extra groups go unrecorded and killGroups does not reach them.
std::atomic<qint64> groups[MaxGroups];

// compare_exchange claims the first free slot atomically, so two concurrent adds never take the
// same slot.
void addGroup(qint64 group)
{
    for (auto &slot : groups) {
        qint64 empty = 0;
        if (slot.compare_exchange_strong(empty, group))
            return;
    }
}

// Clears only the slot that holds this exact group; a group that was never recorded leaves the
// table as it is.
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
#ifndef Q_OS_WIN
    for (auto &slot : groups) {
        // A negative pid sends the signal to the whole group, so every descendant dies with the
        // leader.
        if (const qint64 group = slot.load(); group > 0)
            ::kill(-static_cast<pid_t>(group), SIGKILL);
    }
#endif
}

#ifdef Q_OS_WIN
QSet<QProcess *> &running()
{
    static QSet<QProcess *> set;
    return set;
}
#else
// Runs as a signal handler, so it only reads the atomic table and calls kill, signal and raise.
void onTermination(int signal)
{
    killGroups();
    // Ends as the signal would have, now that nothing is left behind.
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}
#endif

} // namespace

ChildProcess::ChildProcess(const QString &program, const QStringList &arguments, const QString &workingFolder,
                           int windowStyle)
{
    m_process.setProgram(program);
    m_process.setArguments(arguments);
    if (!workingFolder.isEmpty())
        m_process.setWorkingDirectory(workingFolder);
    // By default the child writes to this program's own stdout and stderr; setErrorLog changes
    // that.
    m_process.setProcessChannelMode(QProcess::ForwardedChannels);
    m_process.setInputChannelMode(QProcess::ForwardedInputChannel);
#ifdef Q_OS_WIN
    m_process.setCreateProcessArgumentsModifier([windowStyle](QProcess::CreateProcessArguments *args) {
        args->startupInfo->dwFlags |= STARTF_USESHOWWINDOW;
        args->startupInfo->wShowWindow = static_cast<WORD>(windowStyle);
        // A windowStyle of 0 also keeps the child from getting a console window at all.
        if (windowStyle == 0)
            args->flags |= CREATE_NO_WINDOW;
    });
#else
    Q_UNUSED(windowStyle);
#endif
}

ChildProcess::~ChildProcess()
{
    // A child still running at destruction is killed with its group, with up to a second's wait
    // for it to end.
    if (m_process.state() != QProcess::NotRunning) {
        endGroup();
        m_process.kill();
        m_process.waitForFinished(1000);
    }
    // This also runs for a child that has already ended, so its group leaves the table. A repeat
    // call does nothing, since m_group is then 0.
    endGroup();
}

void ChildProcess::setErrorLog(const QString &file)
{
    // Replaces the forwarding set in the constructor, so it has to come before start.
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.setStandardOutputFile(QProcess::nullDevice());
    m_process.setStandardErrorFile(file);
}

bool ChildProcess::start()
{
    // The handlers go in on the first start of any ChildProcess, not when the program starts.
    static std::once_flag handlers;
    std::call_once(handlers, &ChildProcess::EndChildrenOnTermination);
#ifndef Q_OS_WIN
    const qint64 limit = m_memoryLimit;
    // The modifier runs in the child between fork and exec. The child thus leads a new group whose
    // id equals its pid, which is why processId can serve as m_group below.
    m_process.setChildProcessModifier([limit] {
        ::setpgid(0, 0);
        // Should this program die without a word, its direct child goes with it.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (limit > 0) {
            // A limit of 2048 << 20 sets both soft and hard caps to 2147483648 bytes; the hard cap
            // keeps the child from raising them again.
            const rlimit cap{rlim_t(limit), rlim_t(limit)};
            ::setrlimit(RLIMIT_AS, &cap);
        }
    });
#endif
    if (m_hasInput)
        m_process.setInputChannelMode(QProcess::ManagedInputChannel);
    m_process.start();
    // -1 waits without a time limit for the start to succeed or fail.
    if (!m_process.waitForStarted(-1))
        return false;
    m_group = m_process.processId();
    addGroup(m_group);
#ifdef Q_OS_WIN
    running().insert(&m_process);
#endif
    // The input is written once the process is up, and the channel is then closed so the child
    // sees the end of its input.
    if (m_hasInput) {
        m_process.write(m_input);
        m_process.closeWriteChannel();
    }
    return true;
}

void ChildProcess::waitWhileResponsive()
{
    wait({});
}

void ChildProcess::wait(const std::function<void()> &onTick)
{
    if (m_process.state() != QProcess::NotRunning) {
        QEventLoop loop;
        QObject::connect(&m_process, &QProcess::finished, &loop, &QEventLoop::quit);
        QTimer tick;
        if (onTick) {
            QObject::connect(&tick, &QTimer::timeout, &loop, onTick);
            tick.start(100);
        }
        // Checked again after connecting: a process that ended in between would leave the loop
        // waiting for a signal already sent.
        if (m_process.state() != QProcess::NotRunning)
            loop.exec();
    }
    // Whatever the program started ends with it: nothing may go on writing pages.
    endGroup();
}

void ChildProcess::endGroup()
{
    if (m_group <= 0)
        return;
#ifdef Q_OS_WIN
    running().remove(&m_process);
#else
    ::kill(-static_cast<pid_t>(m_group), SIGKILL);
#endif
    removeGroup(m_group);
    m_group = 0;
}

int ChildProcess::exitCode() const
{
    return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : 1;
}

void ChildProcess::killAll()
{
#ifdef Q_OS_WIN
    for (QProcess *process : std::as_const(running()))
        process->kill();
#else
    killGroups();
#endif
}

void ChildProcess::EndChildrenOnTermination()
{
#ifndef Q_OS_WIN
    struct sigaction action {};
    action.sa_handler = onTermination;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        // A handler the program set up itself is left as it is.
        struct sigaction current {};
        if (::sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_DFL)
            ::sigaction(signal, &action, nullptr);
    }
#endif
}
