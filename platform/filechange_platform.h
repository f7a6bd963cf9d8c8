#pragma once

#include <QString>

// What filechange.cpp needs of the platform: filechange_posix.cpp and filechange_win.cpp each
// define it.

// Deletes one file; what cannot be deleted stays.
void RemoveOneFile(const QString &path);
