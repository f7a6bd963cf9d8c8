/*
 * Says why a path cannot be converted on Windows, checking that the path exists and then that it
 * is a regular file.
 */
#include "inputlist_platform.h"

#include <QFileInfo>

QString InputFileProblem(const QString &path, const QString &notText)
{
    Q_UNUSED(notText); // names are text here
    const QFileInfo info(path);
    if (!info.exists())
        return QStringLiteral("no such file");
    if (!info.isFile())
        return QStringLiteral("not a regular file");
    return {};
}
