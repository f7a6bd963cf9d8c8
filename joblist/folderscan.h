#pragma once

#include <QString>
#include <QStringList>

class WindowPointer;
class Dialogs;
class JobListModel;

// "Add All PDF File(s) In Folder": asks for an extension and a folder, remembers both, and
// appends every matching file of the folder's tree, folder by folder in breadth-first order,
// while the window shows the hourglass. Matching files whose paths are not UTF-8 are not
// appended; one message at the end tells of them.
void PushButton4_Click(Dialogs &dialogs, JobListModel &jobs, WindowPointer &window);
