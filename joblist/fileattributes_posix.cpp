/*
 * POSIX forms of the attribute checks: stat results become the Windows-style values of
 * fileattributes.h, with Hidden taken from a leading "." in the last path component. GetAttr works
 * on a full path and throws on failure. IsAddableFile and FolderFiles::isAddable share addableAt,
 * which never throws; FolderFiles looks names up through a folder descriptor opened once.
 */
#include "fileattributes.h"

#include "namebytes.h"
#include "pathnames.h"
#include "runtimeerror.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool hiddenName(const QString &path)
{
    qsizetype end = path.size();
    // Trailing separators are skipped so "/a/.b/" still counts as hidden; for a path of separators
    // only, end reaches 0 and start < end fails.
    while (end > 0 && path[end - 1] == u'/')
        --end;
    const qsizetype start = path.lastIndexOf(u'/', end - 1) + 1;
    return start < end && path[start] == u'.';
}

} // namespace

int AttributeValue(const struct stat &st, bool link, bool hidden)
{
    int value = link ? Attribute::ReparsePoint : 0;
    if (S_ISDIR(st.st_mode))
        value |= Attribute::Folder;
    else if (S_ISREG(st.st_mode))
        value |= Attribute::Archive;
    // ReadOnly only when none of the owner, group or other write bits is set.
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        value |= Attribute::ReadOnly;
    if (hidden)
        value |= Attribute::Hidden;
    return value;
}

int GetAttr(const QString &path)
{
    // A trailing separator would make lstat look through a link at its folder.
    qsizetype end = path.size();
    // end stops at 1, so "/" keeps its one separator.
    while (end > 1 && path[end - 1] == u'/')
        --end;
    const QByteArray native = NameBytes(path.left(end));
    struct stat st;
    if (::lstat(native.constData(), &st) != 0) {
        const int error = errno;
        throw RuntimeError(error == EACCES || error == EPERM ? RuntimeError::PermissionDenied
                           : error == ENOENT || error == ENOTDIR ? RuntimeError::FileNotFound
                                                                 : RuntimeError::PathFileAccessError);
    }
    const bool link = S_ISLNK(st.st_mode);
    if (link) {
        struct stat target;
        if (::stat(native.constData(), &target) != 0)
            return Attribute::ReparsePoint | (hiddenName(path) ? Attribute::Hidden : 0);
        st = target;
    }
    return AttributeValue(st, link, hiddenName(path));
}

namespace {

// The look itself: one lstat, and a second one through a link.
bool addableAt(int folder, const char *name, bool hidden)
{
    struct stat st;
    if (::fstatat(folder, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    if (S_ISLNK(st.st_mode)) // a link is never a plain hidden file
        return ::fstatat(folder, name, &st, 0) == 0 && S_ISREG(st.st_mode);
    return S_ISREG(st.st_mode) && AttributeValue(st, false, hidden) != Attribute::HiddenFile;
}

} // namespace

bool IsAddableFile(const QString &path)
{
    return !path.isEmpty() && addableAt(AT_FDCWD, QFile::encodeName(path).constData(), hiddenName(path));
}

FolderFiles::FolderFiles(const QString &folder)
    : m_folder(folder)
#ifdef O_PATH
    , m_fd(::open(QFile::encodeName(folder).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC))
#else
    , m_fd(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
#endif
{
}

FolderFiles::~FolderFiles()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool FolderFiles::isAddable(const QString &name) const
{
    // With no folder descriptor, or for a name holding a separator, the full path is checked
    // instead.
    if (m_fd < 0 || name.contains(u'/'))
        return IsAddableFile(JoinPath(m_folder, name));
    return addableAt(m_fd, QFile::encodeName(name).constData(), name.startsWith(u'.'));
}
