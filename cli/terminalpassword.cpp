/*
 * Gets a password either from the terminal, through the platform's ReadTypedLine, or from the
 * first line of a file, and wraps the bytes in Password as soon as they are read. An empty or
 * unfinished line gives nothing on both paths; the file path also says why in `error`.
 */
#include "terminalpassword.h"

#include "terminalpassword_platform.h"

#include <QFile>

#include <cstdio>

// Reading the terminal is the platform's own: terminalpassword_posix.cpp, terminalpassword_win.cpp.

void WritePasswordPrompt(const QString &prompt)
{
    std::fputs(prompt.toLocal8Bit().constData(), stderr);
    // Flushed so the prompt is on screen before the read starts waiting.
    std::fflush(stderr);
}

std::optional<Password> AskOnTerminal(const QString &prompt)
{
    // Echo goes off before the prompt shows: nothing typed after it is ever echoed.
    QByteArray typed;
    bool ended = false;
    ReadTypedLine(prompt, typed, ended);
    Password password(std::move(typed));
    if (!ended) {
        // With echo off, a line cut short printed no newline, so one is written to leave the
        // cursor on a fresh line.
        WritePasswordPrompt(QStringLiteral("\n"));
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
    // A line with no '\n' still counts when the file ends there; a line the read limit cut off
    // does not.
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
