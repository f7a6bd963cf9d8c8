#pragma once

#include <QByteArray>
#include <QString>

// What terminalpassword.cpp needs of the platform: terminalpassword_posix.cpp and
// terminalpassword_win.cpp each define ReadTypedLine.

// A line longer than this is no password.
constexpr qint64 MaxPasswordLength = 4096;

// Shows the prompt on standard error.
void WritePasswordPrompt(const QString &prompt);

// Turns echo off, shows the prompt, and reads one line, at most MaxPasswordLength long, into
// `typed`; `ended` tells whether the line ended (Enter) rather than the input or the patience.
// Echo is restored after.
void ReadTypedLine(const QString &prompt, QByteArray &typed, bool &ended);
