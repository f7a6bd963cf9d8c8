#pragma once

#include <QString>

// Deletes the file the path names, or every file matching the wildcards of its last component.
// Never fails and never touches folders: what cannot be deleted stays.
void ForceDeleteFile(const QString &pathOrPattern);

// Moves a plain file to a name nothing holds yet: a file, folder or link already there is never
// replaced or written through, and a link in the source's place is not moved. Both names are on
// the same file system. Throws RuntimeError naming the target when it cannot.
void MoveFileIfMissing(const QString &source, const QString &target);
