#include "fileattributes.h"

#include <QDir>

// The rest is the platform's own: fileattributes_posix.cpp, fileattributes_win.cpp.

bool IsRootFolder(const QString &folder)
{
    return !folder.isEmpty() && QDir(folder).isRoot();
}
