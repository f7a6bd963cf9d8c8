#pragma once

#include "runtimeerror.h"

#include <QList>
#include <QString>

#include <system_error>

// What the folder walk (subfolders.cpp) needs of the platform: subfolders_posix.cpp and
// subfolders_win.cpp each define the functions below; the walk defines the two above them.

// False for an attribute value the walk never enters: a hidden system folder, also as a link.
bool MayEnterAttributes(int value);
// Whether the walk may enter the folder (a root always). Throws RuntimeError; PathNotFound for a
// folder gone since it was listed.
bool MayEnterFolder(const QString &folder);
// The error a failed listing is reported as.
RuntimeError ListingError(const std::error_code &ec);

// Folder paths longer than the platform can open are not walked into.
bool TooLongToOpen(const QString &folder);

// What tells one folder from another however it was reached; "" when it cannot be told.
QString FolderIdentity(const QString &folder);

// A sub-folder the walk may enter: its name, and what tells it apart from every other folder.
struct SubFolder
{
    QString name;
    QString identity;
};

// The sub-folders of a folder that may be entered (links to folders included, hidden system
// folders left out; a name that is not UTF-8 keeps its bytes), each judged by one look, in the
// order the system lists them.
// Throws RuntimeError when the folder cannot be listed.
QList<SubFolder> ListEnterableSubFolders(const QString &folder);
