#pragma once

#include <functional>

class QSocketNotifier;

// Ctrl-C (and SIGTERM, SIGHUP, a closed output pipe; on Windows Ctrl-Break and closing the
// console) as an event: the first signal asks the batch to stop, which ends every renderer and
// removes what the document in hand staged; a second one ends every renderer and the program at
// once. Installed before the first renderer starts, so the renderers' own last-resort handler
// stays out of the way.
class InterruptSignal
{
public:
    explicit InterruptSignal(std::function<void()> onInterrupt);
    ~InterruptSignal();

    // The signal that arrived; 0 when none did.
    int received() const;

    // Ends the program as the signal would have (once the batch has cleaned up).
    [[noreturn]] static void EndAsSignalled(int signal);

private:
    QSocketNotifier *m_notifier = nullptr;
    std::function<void()> m_onInterrupt;
};
