#include "childprocess.h"

#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <mutex>

// What differs by platform (process groups or job objects, signals) is in childprocess_posix.cpp
// and childprocess_win.cpp.

ChildProcess::ChildProcess(const QString &program, const QStringList &arguments, const QString &workingFolder,
                           int windowStyle)
{
    m_process.setProgram(program);
    m_process.setArguments(arguments);
    if (!workingFolder.isEmpty())
        m_process.setWorkingDirectory(workingFolder);
    m_process.setProcessChannelMode(QProcess::ForwardedChannels);
    m_process.setInputChannelMode(QProcess::ForwardedInputChannel);
    useWindowStyle(windowStyle);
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
    prepareStart();
    if (m_hasInput)
        m_process.setInputChannelMode(QProcess::ManagedInputChannel);
    m_process.start();
    if (!m_process.waitForStarted(-1)) {
        forgetStart();
        return false;
    }
    m_group = m_process.processId();
    holdGroup();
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
    endChildren();
    m_group = 0;
}

int ChildProcess::exitCode() const
{
    return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : 1;
}
