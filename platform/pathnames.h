#pragma once

#include "pathstyle.h"

#include <QString>

// Pure string helpers for taking paths apart and cleaning them; none of them can fail.

// Everything after the last separator; "" for a path that ends in one.
QString GetFileName(const QString &path, PathStyle style = nativePathStyle());

// Everything up to and including the last separator; "" without one.
QString GetParentFolder(const QString &path, PathStyle style = nativePathStyle());

// Drops the text from the last dot on, unless that dot is the first character. Does not stop at
// separators: callers pass bare names or paths whose last component carries the extension.
QString RemoveExtension(const QString &name);

// Windows: pairs of backslashes become one (left to right, no overlap); a leading run becomes exactly
// two, keeping a network path a network path. POSIX: every run of slashes becomes one.
QString CollapseBackslashes(const QString &path, PathStyle style = nativePathStyle());

// Joins a folder and a name with one separator and cleans the result.
QString JoinPath(const QString &folder, const QString &name, PathStyle style = nativePathStyle());

// The folder with exactly one trailing separator added if it has none.
QString WithTrailingSeparator(const QString &folder, PathStyle style = nativePathStyle());
