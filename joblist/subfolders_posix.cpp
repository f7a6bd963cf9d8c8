#include "subfolders.h"

#include "fileattributes.h"
#include "namebytes.h"
#include "subfolders_platform.h"

#include <QScopeGuard>

#include <cerrno>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

bool TooLongToOpen(const QString &folder)
{
    return NameBytes(folder).size() >= PATH_MAX;
}

QString FolderIdentity(const QString &folder)
{
    struct stat st;
    if (::stat(NameBytes(folder).constData(), &st) != 0)
        return {};
    return QString::number(quint64(st.st_dev)) + u':' + QString::number(quint64(st.st_ino));
}

QList<SubFolder> ListEnterableSubFolders(const QString &folder)
{
    QList<SubFolder> subs;
    DIR *dir = ::opendir(NameBytes(folder).constData());
    if (!dir)
        throw ListingError(std::error_code(errno, std::generic_category()));
    const auto closeDir = qScopeGuard([dir] { ::closedir(dir); });
    const int fd = ::dirfd(dir);
    errno = 0;
    while (const dirent *entry = ::readdir(dir)) {
        LetWindowRun();
        // The entry's type spares a look at every file; folders, links and the unknown are looked
        // at, relative to the open folder so the path is not walked again.
        const unsigned char type = entry->d_type;
        const QByteArray raw = QByteArray::fromRawData(entry->d_name, qsizetype(::strlen(entry->d_name)));
        struct stat st;
        if ((type == DT_DIR || type == DT_LNK || type == DT_UNKNOWN) && raw != "." && raw != ".."
            && ::fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
            const bool link = S_ISLNK(st.st_mode);
            if ((!link || ::fstatat(fd, entry->d_name, &st, 0) == 0) && S_ISDIR(st.st_mode)
                && MayEnterAttributes(AttributeValue(st, link, raw.startsWith('.')))) {
                subs.append({NameFromBytes(raw),
                             QString::number(quint64(st.st_dev)) + u':' + QString::number(quint64(st.st_ino))});
            }
        }
        errno = 0;
    }
    if (errno != 0)
        throw ListingError(std::error_code(errno, std::generic_category()));
    return subs;
}

bool HasUnsafeCharacters(const QString &name)
{
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        if (c.isHighSurrogate() && i + 1 < name.size() && name[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        if (HasStrayBytes(QStringView(name).sliced(i, 1)))
            continue; // a byte that is not UTF-8: a name can hold it
        if (c.isSurrogate() || c == u'\0' || c == u'/')
            return true; // half a character, or one no name can hold
    }
    return false;
}
