/*
 * POSIX forms of the program name, the list-name encoding and the noexec check.
 */
#include "multipage_platform.h"

#include <QFile>

#include <sys/statvfs.h>

QString ProgramFileName(const QString &stem)
{
    return stem;
}

QByteArray JoinerListName(const QString &path)
{
    return QFile::encodeName(path);
}

bool MountedNoExec(const QString &folder)
{
    struct statvfs fs {};
    // A folder that statvfs cannot read counts as allowing programs.
    return ::statvfs(QFile::encodeName(folder).constData(), &fs) == 0 && (fs.f_flag & ST_NOEXEC);
}
