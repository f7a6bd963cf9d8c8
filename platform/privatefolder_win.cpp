/*
 * On Windows the folder is a fixed-name subfolder made with mkpath under the first parent where
 * that succeeds. No ownership or access check is made.
 */
#include "privatefolder.h"

#include "pathnames.h"
#include "runtimeerror.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

bool IsPrivateFolder(const QString &path)
{
    return QFileInfo(path).isDir();
}

QString MakeUniqueFolder(const QString &folder, const QString &prefix)
{
    QTemporaryDir made(JoinPath(folder, prefix + QStringLiteral("XXXXXX")));
    if (!made.isValid())
        throw RuntimeError::about(RuntimeError::PathNotFound, folder);
    // Without this the QTemporaryDir would delete the folder when it goes out of scope at return.
    made.setAutoRemove(false);
    return QDir::toNativeSeparators(made.path());
}

PrivateFolder OpenPrivateFolder(const QStringList &parents)
{
    PrivateFolder result;
    for (const QString &parent : parents) {
        const QString folder = JoinPath(QDir::toNativeSeparators(parent), QStringLiteral("Quorvane"));
        if (QDir().mkpath(folder)) {
            result.path = folder;
            return result;
        }
    }
    // Only the first parent is named in the error, or "" for an empty list.
    throw RuntimeError::about(RuntimeError::PathNotFound, parents.value(0));
}
