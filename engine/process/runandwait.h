#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

class ProgressBar;

// The value returned when a program cannot be started: 0x80040000 plus the failure's number.
int StartFailureCode(int number);

// Starts the program and waits for it while the window stays responsive. With a bar, after about
// five seconds the bar tells the user to wait and, given a start value, creeps towards its cap.
// Returns the exit code, or a negative value when the program could not be started. Bytes given
// as standard input reach the program, which then sees the input end. Given a file, what the
// program writes to standard error goes there.
int RunAndWait(const QString &program, const QStringList &arguments, std::optional<int> windowStyle = {},
               ProgressBar *bar = nullptr, const QString &progressText = {}, std::optional<int> startValue = {},
               std::optional<int> count = {}, const QByteArray &standardInput = {}, const QString &errorLog = {});
