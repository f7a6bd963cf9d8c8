#include "childprocess.h"

#include <QEventLoop>
#include <QHash>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>
#endif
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

[[maybe_unused]] void killGroups()
{
#ifndef Q_OS_WIN
    for (auto &slot : groups) {
        if (const qint64 group = slot.load(); group > 0)
            ::kill(-static_cast<pid_t>(group), SIGKILL);
    }
#endif
}

#ifdef Q_OS_WIN
// Each running child in a job object of its own, which holds everything the child starts (the
// script's Ghostscript too). Ending the job ends them all; and should this program end in any way,
// its handles close and the job's last handle takes every process in it along.
struct RunningChild
{
    HANDLE job = nullptr;
    PROCESS_INFORMATION *info = nullptr;
};

QHash<QProcess *, RunningChild> &running()
{
    static QHash<QProcess *, RunningChild> children;
    return children;
}

HANDLE newJob(qint64 memoryLimit)
{
    const HANDLE job = CreateJobObjectW(nullptr, nullptr);
    if (!job)
        return nullptr;
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags =
        JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE | JOB_OBJECT_LIMIT_DIE_ON_UNHANDLED_EXCEPTION;
    if (memoryLimit > 0) {
        limits.BasicLimitInformation.LimitFlags |= JOB_OBJECT_LIMIT_PROCESS_MEMORY;
        limits.ProcessMemoryLimit = SIZE_T(memoryLimit);
    }
    SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);
    return job;
}

void endJob(QProcess *process)
{
    const RunningChild child = running().take(process);
    if (child.job) {
        TerminateJobObject(child.job, 1);
        CloseHandle(child.job);
    }
}
#else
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
    m_process.setProcessChannelMode(QProcess::ForwardedChannels);
    m_process.setInputChannelMode(QProcess::ForwardedInputChannel);
#ifdef Q_OS_WIN
    QProcess *process = &m_process;
    m_process.setCreateProcessArgumentsModifier([windowStyle, process](QProcess::CreateProcessArguments *args) {
        args->startupInfo->dwFlags |= STARTF_USESHOWWINDOW;
        args->startupInfo->wShowWindow = static_cast<WORD>(windowStyle);
        if (windowStyle == 0)
            args->flags |= CREATE_NO_WINDOW;
        // Held until it is in its job, so that nothing it starts escapes the job.
        args->flags |= CREATE_SUSPENDED;
        running()[process].info = reinterpret_cast<PROCESS_INFORMATION *>(args->processInformation);
    });
#else
    Q_UNUSED(windowStyle);
#endif
}

ChildProcess::~ChildProcess()
{
    if (m_process.state() != QProcess::NotRunning) {
        endGroup();
        m_process.kill();
        m_process.waitForFinished(1000);
    }
    endGroup();
}

void ChildProcess::setErrorLog(const QString &file)
{
    // Both channels: Ghostscript says some of what went wrong ("page not found") on its output.
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.setStandardOutputFile(file);
}

void ChildProcess::setConversation()
{
    m_conversation = true;
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.setInputChannelMode(QProcess::ManagedInputChannel);
    QObject::connect(&m_process, &QProcess::readyReadStandardOutput, [this] { m_output += m_process.readAllStandardOutput(); });
}

void ChildProcess::write(const QByteArray &bytes)
{
    m_process.write(bytes);
    // Handed over now: the program may be waited for without an event loop.
    m_process.waitForBytesWritten(1000);
}

bool ChildProcess::start()
{
    static std::once_flag handlers;
    std::call_once(handlers, &ChildProcess::EndChildrenOnTermination);
#ifndef Q_OS_WIN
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
#endif
    if (m_hasInput)
        m_process.setInputChannelMode(QProcess::ManagedInputChannel);
    m_process.start();
    if (!m_process.waitForStarted(-1)) {
#ifdef Q_OS_WIN
        running().remove(&m_process);
#endif
        return false;
    }
    m_group = m_process.processId();
    addGroup(m_group);
#ifdef Q_OS_WIN
    RunningChild &child = running()[&m_process];
    child.job = newJob(m_memoryLimit);
    // QProcess keeps the process's handles until it is cleaned up; the thread is resumed here.
    if (child.info) {
        if (child.job)
            AssignProcessToJobObject(child.job, child.info->hProcess);
        ResumeThread(child.info->hThread);
        child.info = nullptr;
    }
#endif
    if (m_hasInput) {
        m_process.write(m_input);
        m_process.closeWriteChannel();
        m_input.clear(); // it may be a password: kept no longer than needed
    }
    return true;
}

void ChildProcess::waitUntil(const std::function<bool()> &done, const std::function<void()> &onTick)
{
    if (m_process.state() != QProcess::NotRunning && !done()) {
        QEventLoop loop;
        QObject::connect(&m_process, &QProcess::finished, &loop, &QEventLoop::quit);
        // After the gathering connection made by setConversation(), so `done` sees the new output.
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, &loop, [&] {
            if (done())
                loop.quit();
        });
        QTimer tick;
        if (onTick) {
            QObject::connect(&tick, &QTimer::timeout, &loop, onTick);
            tick.start(100);
        }
        // At the deadline it is ended like a stopped render; its finished signal ends the wait.
        QTimer limit;
        limit.setSingleShot(true);
        QObject::connect(&limit, &QTimer::timeout, &loop, [this] {
            m_timedOut = true;
            endGroup();
            m_process.kill();
        });
        if (!m_deadline.isForever())
            limit.start(std::chrono::milliseconds(std::max<qint64>(0, m_deadline.remainingTime())));
        if (m_process.state() != QProcess::NotRunning)
            loop.exec();
    }
    if (m_process.state() == QProcess::NotRunning) {
        if (m_conversation)
            m_output += m_process.readAllStandardOutput();
        // Whatever the program started ends with it: nothing may go on writing pages.
        endGroup();
    }
}

void ChildProcess::waitWhileResponsive()
{
    wait({});
}

void ChildProcess::wait(const std::function<void()> &onTick)
{
    waitUntil([] { return false; }, onTick);
}

void ChildProcess::endGroup()
{
    if (m_group <= 0)
        return;
#ifdef Q_OS_WIN
    endJob(&m_process);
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
    for (const RunningChild &child : std::as_const(running())) {
        if (child.job)
            TerminateJobObject(child.job, 1);
    }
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
