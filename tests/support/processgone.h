#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// Whether the process is gone, or dead and waiting only to be reaped (Linux /proc).
inline bool ProcessGone(const QByteArray &pid)
{
    QFile stat(QStringLiteral("/proc/") + QString::fromLatin1(pid) + QStringLiteral("/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    return line.mid(line.lastIndexOf(')') + 2, 1) == "Z";
}
