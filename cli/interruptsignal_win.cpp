#include "interruptsignal.h"

#include "conversionrun.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QSocketNotifier>

#include <atomic>
#include <csignal>
#include <cstdlib>

#include <windows.h>

namespace {

std::atomic<int> firstSignal{0};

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
    ConversionRun::KillEveryChild();
    return FALSE;
}

} // namespace

InterruptSignal::InterruptSignal(std::function<void()> onInterrupt)
    : m_onInterrupt(std::move(onInterrupt))
{
    pending = &m_onInterrupt;
    SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

InterruptSignal::~InterruptSignal()
{
    SetConsoleCtrlHandler(onConsoleEvent, FALSE);
    pending = nullptr;
    delete m_notifier;
}

int InterruptSignal::received() const
{
    return firstSignal.load();
}

void InterruptSignal::EndAsSignalled(int signal)
{
    std::_Exit(128 + signal);
}
