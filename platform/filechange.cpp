#include "filechange.h"

#include "filechange_platform.h"
#include "fileprobe.h"
#include "folderlisting.h"
#include "pathnames.h"
#include "runtimeerror.h"

#include <QCoreApplication>

// MoveFileIfMissing is the platform's own: filechange_posix.cpp, filechange_win.cpp.

void ForceDeleteFile(const QString &pathOrPattern)
{
    QCoreApplication::processEvents();
    const QString name = GetFileName(pathOrPattern);
    if (!name.contains(u'*') && !name.contains(u'?')) {
        if (IsExistingFile(pathOrPattern) || (FileExists(pathOrPattern) && !IsFolder(pathOrPattern)))
            RemoveOneFile(pathOrPattern);
        return;
    }
    // A bare pattern names files of the current folder, and is deleted there too.
    QString folder = GetParentFolder(pathOrPattern);
    if (folder.isEmpty())
        folder = QStringLiteral(".");
    try {
        for (const QString &match : GetFilesInFolder(folder, name))
            RemoveOneFile(JoinPath(folder, match));
    } catch (const RuntimeError &) {
        // a folder that cannot be listed has nothing we may delete
    }
}
