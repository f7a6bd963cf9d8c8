#pragma once

#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>

#include <functional>

// An outside program started from an argument vector. On POSIX it leads a process group of its
// own, so that ending it also ends whatever it started (a script and its Ghostscript): the group
// is ended when the program ends, however it ends, and when this program is ended by a signal.
// On Linux the child also dies with this program when it is killed outright (SIGKILL).
class ChildProcess
{
public:
    ChildProcess(const QString &program, const QStringList &arguments, const QString &workingFolder = {},
                 int windowStyle = 6);
    ~ChildProcess();

    ChildProcess(const ChildProcess &) = delete;
    ChildProcess &operator=(const ChildProcess &) = delete;

    // Before start: the environment, a cap on the address space of the program and everything it
    // starts (0: none), and a file that takes what it writes to standard output and error.
    void setEnvironment(const QProcessEnvironment &environment) { m_process.setProcessEnvironment(environment); }
    void setMemoryLimit(qint64 bytes) { m_memoryLimit = bytes; }
    void setErrorLog(const QString &file);
    // Before start: the bytes given on standard input (closed after them).
    void setInput(const QByteArray &bytes) { m_input = bytes; m_hasInput = true; }
    // Before start: a program talked to while it runs. Standard input stays open for write();
    // what it writes to standard output and error is gathered for output().
    void setConversation();

    void write(const QByteArray &bytes);
    // Everything written since the last clearOutput().
    const QByteArray &output() const { return m_output; }
    void clearOutput() { m_output.clear(); }
    bool isRunning() const { return m_process.state() != QProcess::NotRunning; }
    // A wait that outlasts the deadline ends the program and all it started (timedOut() tells).
    void setDeadline(const QDeadlineTimer &deadline) { m_deadline = deadline; }
    bool timedOut() const { return m_timedOut; }

    // Waits, while the window keeps handling events, until `done` holds (asked whenever the
    // program writes) or the program ends; `onTick` runs every 100 ms meanwhile, if given.
    void waitUntil(const std::function<bool()> &done, const std::function<void()> &onTick);

    // False when the program could not be started.
    bool start();

    // Waits for the end while the window keeps handling events. The wait ends when the process's
    // finished signal arrives; `onTick` runs every 100 ms meanwhile, if given.
    template<typename Tick>
    void waitWhileResponsive(Tick &&onTick);
    void waitWhileResponsive();

    // The exit code, or 1 when the program was killed by a signal.
    int exitCode() const;
    // True when it ended by a signal (killed, or crashed).
    bool crashed() const { return m_process.exitStatus() == QProcess::CrashExit; }

    // Ends every running child and its descendants at once (the window closes mid-run).
    static void killAll();

    // Makes SIGTERM, SIGINT and SIGHUP end every running child's group before this program ends
    // (where the program has no handler of its own). Done by the first start.
    static void EndChildrenOnTermination();

private:
    void wait(const std::function<void()> &onTick);
    void endGroup();

    // The platform's part: childprocess_posix.cpp, childprocess_win.cpp.
    void useWindowStyle(int windowStyle); // in the constructor
    void prepareStart();                  // before the start
    void forgetStart();                   // it did not start
    void holdGroup();                     // it started: everything it starts is held with it
    void endChildren();                   // ends it and all it started

    QProcess m_process;
    qint64 m_memoryLimit = 0;
    QByteArray m_input;
    bool m_hasInput = false;
    bool m_conversation = false;
    QByteArray m_output;
    qint64 m_group = 0;
    QDeadlineTimer m_deadline{QDeadlineTimer::Forever};
    bool m_timedOut = false;
};

template<typename Tick>
void ChildProcess::waitWhileResponsive(Tick &&onTick)
{
    wait(std::function<void()>(std::forward<Tick>(onTick)));
}
