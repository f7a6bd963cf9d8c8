#pragma once

#include <QString>

class QLocalSocket;

// Where the open window listens for a second start: a local socket in a folder of this user's
// alone (POSIX) or a named pipe of this user's and session's (Windows); "" where there is no
// such place.
QString WindowServerName();

// True when the window answering on the connected socket may be handed paths: on Windows its
// server must run as this user; elsewhere the socket's folder keeps others out.
bool ServerIsThisUser(QLocalSocket &socket);
