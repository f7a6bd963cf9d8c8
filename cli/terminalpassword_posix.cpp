#include "terminalpassword.h"

#include "terminalpassword_platform.h"

#include <cerrno>
#include <termios.h>
#include <unistd.h>

bool StandardInputIsTerminal()
{
    return ::isatty(STDIN_FILENO) == 1;
}

void ReadTypedLine(const QString &prompt, QByteArray &typed, bool &ended)
{
    termios saved{};
    const bool terminal = ::tcgetattr(STDIN_FILENO, &saved) == 0;
    if (terminal) {
        termios silent = saved;
        silent.c_lflag &= ~tcflag_t(ECHO);
        silent.c_lflag |= ECHONL;
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &silent);
    }
    WritePasswordPrompt(prompt);
    // Byte by byte, straight from the terminal: an interrupt ends the wait (no restart).
    char c = 0;
    while (!ended && typed.size() < MaxPasswordLength) {
        const ssize_t n = ::read(STDIN_FILENO, &c, 1);
        if (n != 1)
            break; // end of input, or interrupted
        if (c == '\n')
            ended = true;
        else
            typed.append(c);
    }
    if (terminal)
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
}
