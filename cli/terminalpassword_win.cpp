/*
 * Reads the typed line as UTF-16 console characters with echo off and stores it as UTF-8; a
 * console is told from other character devices by GetConsoleMode.
 */
#include "terminalpassword.h"

#include "terminalpassword_platform.h"

#include <windows.h>

bool StandardInputIsTerminal()
{
    // A console: _isatty says yes for any character device, NUL too.
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
}

void ReadTypedLine(const QString &prompt, QByteArray &typed, bool &ended)
{
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    const bool console = GetConsoleMode(input, &mode);
    if (console)
        SetConsoleMode(input, (mode & ~DWORD(ENABLE_ECHO_INPUT)) | ENABLE_LINE_INPUT);
    WritePasswordPrompt(prompt);
    QString text;
    wchar_t c = 0;
    DWORD read = 0;
    while (!ended && typed.size() + text.size() < MaxPasswordLength) {
        // Code 3 is the Ctrl-C character; a failed read, a read of nothing or Ctrl-C throws away
        // what was typed and leaves `ended` false.
        if (!ReadConsoleW(input, &c, 1, &read, nullptr) || read == 0 || c == 3) {
            text.clear();
            break;
        }
        if (c == L'\n')
            ended = true;
        else if (c != L'\r')
            text.append(QChar(c));
    }
    // Converted once at the end, so `typed` is empty after an interrupt.
    typed = text.toUtf8();
    if (console)
        SetConsoleMode(input, mode);
}
