#pragma once

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QString>

// Puts a `gs` first on PATH, in `bin`, that runs `note` (a shell line; "$*" holds the arguments and
// LOG the log's path) and then the real Ghostscript: tests see which way each render took.
inline bool PutGsOnPath(const QString &bin, const QString &log, const QString &note)
{
    const QString gs = QStandardPaths::findExecutable(QStringLiteral("gs"));
    QFile script(bin + QStringLiteral("/gs"));
    if (gs.isEmpty() || !QDir().mkpath(bin) || !script.open(QIODevice::WriteOnly))
        return false;
    script.write(QStringLiteral("#!/bin/sh\nLOG='%1'\n%2\nexec '%3' \"$@\"\n").arg(log, note, gs).toUtf8());
    script.close();
    if (!script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        return false;
    qputenv("PATH", (bin + u':').toUtf8() + qgetenv("PATH"));
    return true;
}

// `root`/`name`, emptied (made when missing).
inline QString FreshFolder(const QString &root, const QString &name)
{
    const QString folder = root + u'/' + name;
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    return folder;
}
