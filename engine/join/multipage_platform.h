#pragma once

#include <QByteArray>
#include <QString>

// A program's file name: `stem` with the platform's ending (".exe" on Windows).
QString ProgramFileName(const QString &stem);

// A page's name as the joiner reads its list: UTF-8 on Windows (the ANSI code page cannot hold
// every name), the file system's own bytes elsewhere.
QByteArray JoinerListName(const QString &path);

// True when programs may not be run from `folder`'s file system (mounted noexec).
bool MountedNoExec(const QString &folder);
