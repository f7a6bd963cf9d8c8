#include "interruptsignal.h"

#include "childprocess.h"

#include <QSocketNotifier>

#include <atomic>
#include <csignal>
#include <cstdlib>

#ifdef Q_OS_WIN
#include <QCoreApplication>
#include <QMetaObject>

#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

std::atomic<int> firstSignal{0};

#ifdef Q_OS_WIN
std::function<void()> *pending = nullptr;

// Runs on a thread of its own that Windows starts for the event: the stop is handed to the main
// thread's event loop.
BOOL WINAPI onConsoleEvent(DWORD event)
{
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT)
        return FALSE;
    int none = 0;
    if (firstSignal.compare_exchange_strong(none, SIGINT)) {
        if (QCoreApplication *app = QCoreApplication::instance())
            QMetaObject::invokeMethod(app, [] {
                if (pending && *pending)
                    (*pending)();
            }, Qt::QueuedConnection);
        return TRUE;
    }
    // Asked again: nothing is waited for any longer; Windows' own handler ends the program.
    ChildProcess::killAll();
    return FALSE;
}
#else
int wakeFds[2] = {-1, -1};
constexpr int Handled[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

void onSignal(int signal)
{
    int none = 0;
    if (firstSignal.compare_exchange_strong(none, signal)) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t written = ::write(wakeFds[1], &byte, 1);
        return;
    }
    if (signal == SIGPIPE)
        return; // the batch is stopping already; writes just fail
    // Asked again: nothing is waited for any longer.
    ChildProcess::killAll();
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}
#endif

} // namespace

InterruptSignal::InterruptSignal(std::function<void()> onInterrupt)
    : m_onInterrupt(std::move(onInterrupt))
{
#ifndef Q_OS_WIN
    if (::pipe2(wakeFds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_notifier = new QSocketNotifier(wakeFds[0], QSocketNotifier::Read);
    QObject::connect(m_notifier, &QSocketNotifier::activated, m_notifier, [this] {
        char byte;
        while (::read(wakeFds[0], &byte, 1) > 0) {
        }
        if (m_onInterrupt)
            m_onInterrupt();
    });
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : Handled)
        ::sigaction(signal, &action, nullptr);
#else
    pending = &m_onInterrupt;
    SetConsoleCtrlHandler(onConsoleEvent, TRUE);
#endif
}

InterruptSignal::~InterruptSignal()
{
#ifdef Q_OS_WIN
    SetConsoleCtrlHandler(onConsoleEvent, FALSE);
    pending = nullptr;
#endif
    delete m_notifier;
}

int InterruptSignal::received() const
{
    return firstSignal.load();
}

void InterruptSignal::EndAsSignalled(int signal)
{
#ifndef Q_OS_WIN
    ::signal(signal, SIG_DFL);
    sigset_t unblocked;
    sigemptyset(&unblocked);
    sigaddset(&unblocked, signal);
    ::sigprocmask(SIG_UNBLOCK, &unblocked, nullptr);
    ::raise(signal);
#endif
    std::_Exit(128 + signal);
}
