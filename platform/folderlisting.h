#pragma once

#include <QString>
#include <QStringList>

// True when the name matches the pattern: '*' any run of characters, '?' any one character,
// letters regardless of case; "*.*" matches every name, also one without a dot.
bool WildcardMatch(const QString &pattern, const QString &name);

// The names (without the folder) of the openable files in the folder that match the pattern:
// hidden files included, folders excluded, in name order. Names that are not valid in the
// file system's encoding are left out, since they could not be opened again by name.
// Throws RuntimeError when the folder cannot be listed.
QStringList GetFilesInFolder(const QString &folder, const QString &pattern);
