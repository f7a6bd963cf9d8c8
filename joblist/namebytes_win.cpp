#include "namebytes.h"

#include "fileprobe.h"

#include <QDir>
#include <QFile>

// Names are UTF-16 here: no byte is ever stray.

QString NameFromBytes(const QByteArray &bytes)
{
    return QFile::decodeName(bytes);
}

QByteArray NameBytes(const QString &path)
{
    return QFile::encodeName(path);
}

bool HasStrayBytes(QStringView)
{
    return false;
}

bool IsFolderPath(const QString &path)
{
    return IsFolder(path);
}

QString CurrentFolderPath()
{
    return QDir::currentPath();
}
