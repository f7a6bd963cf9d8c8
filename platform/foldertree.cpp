#include "foldertree.h"

#include <QDir>

void RemoveFolderTree(const QString &folder)
{
    if (folder.isEmpty())
        return;
    // QDir::removeRecursively removes links themselves and never what they point to.
    QDir(folder).removeRecursively();
}
