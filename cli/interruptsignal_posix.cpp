/*
 * Turns POSIX signals into a call on the event loop through a pipe. The handler records the first
 * signal and writes a byte. A QSocketNotifier on the read end drains the pipe and runs the
 * callback on the main thread.
 */
#include "interruptsignal.h"

#include "conversionrun.h"

#include <QSocketNotifier>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace {

std::atomic<int> firstSignal{0};
int wakeFds[2] = {-1, -1};
constexpr int Handled[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

void onSignal(int signal)
{
    int none = 0;
    // Only the first signal wins the exchange from 0, so received() reports that signal and the
    // byte is written once.
    if (firstSignal.compare_exchange_strong(none, signal)) {
        const char byte = 1;
        // The write end is non-blocking, so the handler cannot stall on it.
        [[maybe_unused]] const ssize_t written = ::write(wakeFds[1], &byte, 1);
        return;
    }
    if (signal == SIGPIPE)
        return; // the batch is stopping already; writes just fail
    // Asked again: nothing is waited for any longer.
    ConversionRun::KillEveryChild();
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

} // namespace

InterruptSignal::InterruptSignal(std::function<void()> onInterrupt)
    : m_onInterrupt(std::move(onInterrupt))
{
    // If the pipe cannot be made, no handler is installed and the signals keep their default
    // action.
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
}

InterruptSignal::~InterruptSignal()
{
    delete m_notifier;
}

int InterruptSignal::received() const
{
    return firstSignal.load();
}

void InterruptSignal::EndAsSignalled(int signal)
{
    ::signal(signal, SIG_DFL);
    sigset_t unblocked;
    sigemptyset(&unblocked);
    sigaddset(&unblocked, signal);
    ::sigprocmask(SIG_UNBLOCK, &unblocked, nullptr);
    ::raise(signal);
    // Reached only if the raised signal did not end the process; for SIGINT (2) the status is 130.
    std::_Exit(128 + signal);
}
