#pragma once

#include "windowrun.h"

#include <QString>
#include <QStringList>

class Dialogs;

// Appends to `folders` (folder paths, each ending in a separator) the sub-folders of its
// members, and with `recurse` their sub-folders to any depth: level by level, each level parent
// by parent in name order. Hidden system folders are neither entered nor kept; a folder that
// cannot be listed is dropped from the collection without a word. A folder met before in the
// same walk (a linked folder, a link back up the tree) is not taken again, so links are followed
// at most once and never loop. Each folder is listed once, and its sub-folders are judged from
// that one listing, so a deep tree costs no more per folder than a shallow one. A folder whose
// name is not UTF-8 is walked and kept like any other, its path keeping its bytes (namebytes.h),
// so that the files below it can be told about; none of them can be converted. The window
// processes its events while the walk goes on, also inside one large folder. Other failures
// show the routine's own error report, and the walk goes on.
void GetSubDirectories2016(QStringList &folders, bool recurse, Dialogs &dialogs);

// True when a folder name holds a character that no file name here can hold: the walk does not
// follow such a name. Letters of any script are fine; so is "?" where the file system allows it,
// and a byte that is not UTF-8 kept as namebytes.h keeps it.
bool HasUnsafeCharacters(const QString &name);
