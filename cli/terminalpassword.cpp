#include "terminalpassword.h"

#include <QFile>

#include <cstdio>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <termios.h>
#include <unistd.h>
#endif

namespace {

// A line longer than this is no password.
constexpr qint64 MaxPasswordLength = 4096;

void writePrompt(const QString &prompt)
{
    std::fputs(prompt.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
}

} // namespace

bool StandardInputIsTerminal()
{
#ifdef Q_OS_WIN
    // A console: _isatty says yes for any character device, NUL too.
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
#else
    return ::isatty(STDIN_FILENO) == 1;
#endif
}

std::optional<Password> AskOnTerminal(const QString &prompt)
{
    // Echo goes off before the prompt shows: nothing typed after it is ever echoed.
    QByteArray typed;
    bool ended = false;
#ifdef Q_OS_WIN
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    const bool console = GetConsoleMode(input, &mode);
    if (console)
        SetConsoleMode(input, (mode & ~DWORD(ENABLE_ECHO_INPUT)) | ENABLE_LINE_INPUT);
    writePrompt(prompt);
    QString text;
    wchar_t c = 0;
    DWORD read = 0;
    while (!ended && typed.size() + text.size() < MaxPasswordLength) {
        if (!ReadConsoleW(input, &c, 1, &read, nullptr) || read == 0 || c == 3) {
            text.clear();
            break;
        }
        if (c == L'\n')
            ended = true;
        else if (c != L'\r')
            text.append(QChar(c));
    }
    typed = text.toUtf8();
    if (console)
        SetConsoleMode(input, mode);
#else
    termios saved{};
    const bool terminal = ::tcgetattr(STDIN_FILENO, &saved) == 0;
    if (terminal) {
        termios silent = saved;
        silent.c_lflag &= ~tcflag_t(ECHO);
        silent.c_lflag |= ECHONL;
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &silent);
    }
    writePrompt(prompt);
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
#endif
    Password password(std::move(typed));
    if (!ended) {
        writePrompt(QStringLiteral("\n"));
        return std::nullopt;
    }
    if (password.isEmpty())
        return std::nullopt;
    return password;
}

std::optional<Password> ReadPasswordFile(const QString &path, QString &error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot read the password file %1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    QByteArray line = file.readLine(MaxPasswordLength + 2);
    const bool whole = line.endsWith('\n') || file.atEnd();
    if (line.endsWith('\n'))
        line.chop(1);
    if (line.endsWith('\r'))
        line.chop(1);
    Password password(std::move(line));
    if (!whole) {
        error = QStringLiteral("the password file's first line is too long: ") + path;
        return std::nullopt;
    }
    if (password.isEmpty()) {
        error = QStringLiteral("the password file holds no password on its first line: ") + path;
        return std::nullopt;
    }
    return password;
}
