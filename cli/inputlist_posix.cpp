/*
 * Says why a path cannot be converted on POSIX systems, checking in turn that stat finds it, that
 * it is a regular file, and that its name is UTF-8.
 */
#include "inputlist_platform.h"

#include "namebytes.h"

#include <sys/stat.h>

QString InputFileProblem(const QString &path, const QString &notText)
{
    struct stat st {};
    if (::stat(NameBytes(path).constData(), &st) != 0)
        return QStringLiteral("no such file");
    if (!S_ISREG(st.st_mode))
        return QStringLiteral("not a regular file");
    if (HasStrayBytes(path))
        return notText; // its path could not reach it again
    return {};
}
