#include "singleinstance_platform.h"

#include "foldertree.h"
#include "pathnames.h"
#include "privatefolder.h"
#include "runtimeerror.h"

#include <QDir>
#include <QLocalSocket>

QString WindowServerName()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && IsPrivateFolder(runtime))
        return JoinPath(runtime, QStringLiteral("quorvane-window"));
    try {
        const PrivateFolder folder = OpenPrivateFolder(TemporaryParents());
        // A folder made under a fresh name for this start alone is one no other start would find.
        if (folder.unique) {
            RemoveFolderTree(folder.path);
            return {};
        }
        return JoinPath(folder.path, QStringLiteral("window.socket"));
    } catch (const RuntimeError &) {
        return {};
    }
}

bool ServerIsThisUser(QLocalSocket &socket)
{
    Q_UNUSED(socket);
    return true;
}
