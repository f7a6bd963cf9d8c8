#include "singleinstance_platform.h"

#include "sessionpipe.h"

#include <QLocalSocket>

QString WindowServerName()
{
    // A named pipe: no folder to keep it in, so the name is the user's and session's own, the
    // pipe admits only this user, and a sender checks whose server answers.
    return SessionPipeName(QStringLiteral("quorvane-window"));
}

bool ServerIsThisUser(QLocalSocket &socket)
{
    return PipeServerIsThisUser(socket.socketDescriptor());
}
