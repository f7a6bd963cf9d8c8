#pragma once

#include <QString>
#include <QStringList>

// The files of one folder that a scan appends, as cleaned full paths in name order: those whose
// names match the pattern (as GetFilesInFolder matches them), that can be opened as files, and
// that are not hidden writable files; names beginning with "~" are left out. The folder is read
// once and the window processes its events while it is read.
// A file that would be appended but whose path is not UTF-8 (its name's or its folder's) is never
// returned: it could not be converted. With `notText` such paths are appended there instead, as
// namebytes.h keeps them, in name order, so that the user can be told.
// Throws RuntimeError when the folder cannot be listed.
QStringList AddableFilesIn(const QString &folder, const QString &pattern, QStringList *notText = nullptr);
