#pragma once

#include <QString>

#include <filesystem>

// Questions about what a path names. None of them fails: a path that cannot be examined
// gives false (or "").

// True when the path's status can be read: an existing file or folder.
bool FileExists(const QString &path);

// True for an existing folder.
bool IsFolder(const QString &path);

// True for an existing file that could be opened; folders, dangling links and missing paths
// give false.
bool IsExistingFile(const QString &path);

// There are no short names here: the path itself while it exists, else "".
QString GetShortPath(const QString &path);

// The path as the file system takes it (UTF-8 bytes on POSIX).
std::filesystem::path toFsPath(const QString &path);
