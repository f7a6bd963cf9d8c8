#pragma once

#include <QString>
#include <QStringList>

// The files of one folder that a scan appends, as cleaned full paths in name order: those whose
// names match the pattern (as GetFilesInFolder matches them), that can be opened as files, and
// that are not hidden writable files; names beginning with "~" are left out. The folder is read
// once and the window processes its events while it is read.
// Throws RuntimeError when the folder cannot be listed.
QStringList AddableFilesIn(const QString &folder, const QString &pattern);
