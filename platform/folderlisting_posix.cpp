#include "folderlisting.h"

#include "pathnames.h"
#include "runtimeerror.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <sys/stat.h>

QStringList GetFilesInFolder(const QString &folder, const QString &pattern)
{
    DIR *dir = ::opendir(QFile::encodeName(WithTrailingSeparator(folder)).constData());
    if (!dir) {
        throw RuntimeError(errno == EACCES ? RuntimeError::PermissionDenied : RuntimeError::PathNotFound);
    }
    const int fd = ::dirfd(dir);
    QStringList names;
    errno = 0;
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray raw(entry->d_name);
        if (raw == "." || raw == "..")
            continue;
        const QString name = QFile::decodeName(raw);
        // a name that does not survive the round trip could never be opened again by it
        if (QFile::encodeName(name) != raw || !WildcardMatch(pattern, name))
            continue;
        // The folder lists the kind of most entries; only links and the unknown need a look,
        // relative to the open folder so the path is not walked again.
        bool isFile = entry->d_type == DT_REG;
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            struct stat st {};
            isFile = ::fstatat(fd, entry->d_name, &st, 0) == 0 && S_ISREG(st.st_mode);
        }
        if (isFile)
            names.append(name);
        errno = 0;
    }
    const int readError = errno;
    ::closedir(dir);
    if (readError != 0)
        throw RuntimeError(RuntimeError::PathFileAccessError);
    std::sort(names.begin(), names.end());
    return names;
}
