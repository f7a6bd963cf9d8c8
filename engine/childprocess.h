#pragma once

#include <QProcess>

#include <functional>

// An outside program started from an argument vector. On POSIX it leads a process group of its
// own, so that ending it also ends whatever it started (a script and its Ghostscript).
class ChildProcess
{
public:
    ChildProcess(const QString &program, const QStringList &arguments, const QString &workingFolder = {},
                 int windowStyle = 6);
    ~ChildProcess();

    ChildProcess(const ChildProcess &) = delete;
    ChildProcess &operator=(const ChildProcess &) = delete;

    // False when the program could not be started.
    bool start();

    // Waits for the end while the window keeps handling events. The wait ends when the process's
    // finished signal arrives; `onTick` runs every 100 ms meanwhile, if given.
    template<typename Tick>
    void waitWhileResponsive(Tick &&onTick);
    void waitWhileResponsive();

    // The exit code, or 1 when the program was killed by a signal.
    int exitCode() const;

    // Ends every running child and its descendants at once (the window closes mid-run).
    static void killAll();

private:
    void wait(const std::function<void()> &onTick);

    QProcess m_process;
};

template<typename Tick>
void ChildProcess::waitWhileResponsive(Tick &&onTick)
{
    wait(std::function<void()>(std::forward<Tick>(onTick)));
}
