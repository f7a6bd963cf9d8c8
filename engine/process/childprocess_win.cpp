#include "childprocess.h"

#include <QHash>

#include <windows.h>

namespace {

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

} // namespace

void ChildProcess::useWindowStyle(int windowStyle)
{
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
}

void ChildProcess::prepareStart()
{
}

void ChildProcess::forgetStart()
{
    running().remove(&m_process);
}

void ChildProcess::holdGroup()
{
    RunningChild &child = running()[&m_process];
    child.job = newJob(m_memoryLimit);
    // QProcess keeps the process's handles until it is cleaned up; the thread is resumed here.
    if (child.info) {
        if (child.job)
            AssignProcessToJobObject(child.job, child.info->hProcess);
        ResumeThread(child.info->hThread);
        child.info = nullptr;
    }
}

void ChildProcess::endChildren()
{
    endJob(&m_process);
}

void ChildProcess::killAll()
{
    for (const RunningChild &child : std::as_const(running())) {
        if (child.job)
            TerminateJobObject(child.job, 1);
    }
}

void ChildProcess::EndChildrenOnTermination()
{
}
