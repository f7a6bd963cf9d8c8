#pragma once

#include <QString>

// Named pipes on Windows live in one namespace for the whole machine, where any user may make a
// pipe of any free name. These two keep a pipe between copies of the program to one user.

// "<base>-<user's SID>-<logon session>": a name no other user or session shares; "" when the
// user cannot be told.
QString SessionPipeName(const QString &base);

// True when the process at the server end of the connected pipe runs as this user: a pipe of our
// name made first by someone else is never handed anything.
bool PipeServerIsThisUser(qintptr pipeHandle);
