/*
 * Uses lstat, so a link gets its own device and inode, not those of what it points to.
 */
#include "fileidentity.h"

#include <QFile>

#include <sys/stat.h>

FileIdentity IdentityOf(const QString &path)
{
    FileIdentity identity;
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return identity;
    identity.volume = quint64(st.st_dev);
    identity.file = quint64(st.st_ino);
    identity.known = true;
    return identity;
}
