#pragma once

#include <QString>

// The user's own temporary folder, without a trailing separator. On POSIX a folder of mode 0700
// under $TEMP, $TMPDIR or /tmp that only this user can write to: one that another user owns, or
// that is a link, is refused with a RuntimeError rather than used. On Windows, %TEMP%.
QString PrivateTempFolder();

// Same rules for a given parent folder (tests use their own parent).
QString PrivateTempFolderIn(const QString &parent);
