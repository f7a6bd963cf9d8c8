/*
 * Windows forms: names end in .exe, list names are UTF-8, and no folder is taken as noexec.
 */
#include "multipage_platform.h"

QString ProgramFileName(const QString &stem)
{
    return stem + QStringLiteral(".exe");
}

QByteArray JoinerListName(const QString &path)
{
    return path.toUtf8();
}

bool MountedNoExec(const QString &folder)
{
    Q_UNUSED(folder);
    return false;
}
