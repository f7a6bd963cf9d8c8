#include "privatefolder.h"

#include <QDir>

// The rest is the platform's own: privatefolder_posix.cpp, privatefolder_win.cpp.

QStringList TemporaryParents()
{
    QStringList parents;
    for (const char *name : {"TMPDIR", "TEMP"}) {
        const QString value = qEnvironmentVariable(name);
        // A relative value would change meaning with the working folder, so it is fixed now.
        if (!value.isEmpty())
            parents.append(QDir::cleanPath(QDir::current().absoluteFilePath(value)));
    }
#ifdef Q_OS_WIN
    parents.append(QDir::tempPath());
#else
    parents.append(QStringLiteral("/tmp"));
#endif
    parents.removeDuplicates();
    return parents;
}
