#pragma once

#include "password.h"

#include <QString>

#include <optional>

// Whether standard input is a terminal: someone is there to type a password.
bool StandardInputIsTerminal();

// Asks on the terminal: `prompt` on standard error, the answer read from standard input without
// echoing it. Nothing at the end of input, on an interrupt (Ctrl-C), or for an empty answer.
std::optional<Password> AskOnTerminal(const QString &prompt);

// The first line of `file` (without its line end): a password given as a file, so that it is
// never an argument. Nothing, and why in `error`, when it cannot be read or holds none.
std::optional<Password> ReadPasswordFile(const QString &file, QString &error);
