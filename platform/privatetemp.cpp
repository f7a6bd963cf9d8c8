/*
 * Gives a per-user temporary folder, throwing at the first problem instead of collecting refusals.
 * On POSIX, a folder with the right owner but loose permissions is tightened with chmod rather
 * than refused.
 */
#include "privatetemp.h"

#include "pathnames.h"
#include "runtimeerror.h"

#include <QDir>
#include <QFile>

#ifndef Q_OS_WIN
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#endif

QString PrivateTempFolderIn(const QString &parent)
{
#ifdef Q_OS_WIN
    return QDir::toNativeSeparators(QDir::cleanPath(parent));
#else
    const QString folder = JoinPath(parent, QStringLiteral("quorvane-%1").arg(::getuid()));
    const QByteArray fsPath = QFile::encodeName(folder);
    // EEXIST is allowed, so a folder left by an earlier start is reused once it passes the checks
    // below.
    if (::mkdir(fsPath.constData(), 0700) != 0 && errno != EEXIST)
        throw RuntimeError(RuntimeError::PathNotFound);
    struct stat st {};
    // lstat: a link planted under our name must not lead us elsewhere
    if (::lstat(fsPath.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
        throw RuntimeError(RuntimeError::PermissionDenied);
    // chmod runs only when some group or other bit is set.
    if ((st.st_mode & 0077) != 0 && ::chmod(fsPath.constData(), 0700) != 0)
        throw RuntimeError(RuntimeError::PermissionDenied);
    return folder;
#endif
}

QString PrivateTempFolder()
{
    // TEMP is tried before TMPDIR. A variable naming a folder that does not exist is passed over.
    for (const char *name : {"TEMP", "TMPDIR"}) {
        const QString value = qEnvironmentVariable(name);
        if (!value.isEmpty() && QDir(value).exists())
            return PrivateTempFolderIn(value);
    }
#ifdef Q_OS_WIN
    return PrivateTempFolderIn(QDir::tempPath());
#else
    return PrivateTempFolderIn(QStringLiteral("/tmp"));
#endif
}
