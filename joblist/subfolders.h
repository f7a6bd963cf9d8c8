#pragma once

#include <QString>
#include <QStringList>

class Dialogs;

// Appends to `folders` (folder paths, each ending in a separator) the sub-folders of its
// members, and with `recurse` their sub-folders to any depth: level by level, each level parent
// by parent in name order. Hidden system folders are neither entered nor kept; a member that
// cannot be listed is dropped from the collection without a word. A folder met before in the
// same walk (a linked folder, a link back up the tree) is not taken again, so links are followed
// at most once and never loop. The window processes its events once per folder looked at.
// Other failures show the routine's own error report, and the walk goes on.
void GetSubDirectories2016(QStringList &folders, bool recurse, Dialogs &dialogs);

// Lets the window process its pending events (input, repainting) when it has not done so for a
// moment. Scans call it at every folder; repainting a long list more often than a screen shows
// it would only slow them down.
void LetWindowRun();
// How long the window may go without processing its events during a scan (20 ms unless set);
// 0 lets it run at every call.
void SetWindowRunInterval(int milliseconds);

// True when a folder name holds a character that no file name here can hold: the walk does not
// follow such a name. Letters of any script are fine; so is "?" where the file system allows it.
bool HasUnsafeCharacters(const QString &name);
