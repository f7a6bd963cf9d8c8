#include "childprocess.h"

#include <QEventLoop>
#include <QSet>
#include <QTimer>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <csignal>
#include <unistd.h>
#endif

static QSet<QProcess *> &running()
{
    static QSet<QProcess *> set;
    return set;
}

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
    m_process.setCreateProcessArgumentsModifier([windowStyle](QProcess::CreateProcessArguments *args) {
        args->startupInfo->dwFlags |= STARTF_USESHOWWINDOW;
        args->startupInfo->wShowWindow = static_cast<WORD>(windowStyle);
        if (windowStyle == 0)
            args->flags |= CREATE_NO_WINDOW;
    });
#else
    Q_UNUSED(windowStyle);
    m_process.setChildProcessModifier([] { ::setpgid(0, 0); });
#endif
}

ChildProcess::~ChildProcess()
{
    running().remove(&m_process);
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(1000);
    }
}

bool ChildProcess::start()
{
    m_process.start();
    if (!m_process.waitForStarted(-1))
        return false;
    running().insert(&m_process);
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
        if (m_process.state() != QProcess::NotRunning)
            loop.exec();
    }
    running().remove(&m_process);
}

int ChildProcess::exitCode() const
{
    return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : 1;
}

void ChildProcess::killAll()
{
    for (QProcess *process : std::as_const(running())) {
#ifdef Q_OS_WIN
        process->kill();
#else
        if (process->processId() > 0)
            ::kill(-static_cast<pid_t>(process->processId()), SIGKILL);
#endif
    }
}
