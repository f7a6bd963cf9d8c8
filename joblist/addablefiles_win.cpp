/*
 * Windows form of AddableFilesIn: names from GetFilesInFolder are kept, in that order, when they
 * do not begin with "~" and FolderFiles finds them addable.
 */
#include "addablefiles.h"

#include "fileattributes.h"
#include "folderlisting.h"
#include "pathnames.h"
#include "windowrun.h"

QStringList AddableFilesIn(const QString &folder, const QString &pattern, QStringList *notText)
{
    Q_UNUSED(notText); // names are UTF-16 here
    const QStringList names = GetFilesInFolder(folder, pattern);
    const FolderFiles files(folder);
    QStringList paths;
    for (const QString &name : names) {
        LetWindowRun();
        if (!name.startsWith(u'~') && files.isAddable(name))
            paths.append(JoinPath(folder, name));
    }
    return paths;
}
