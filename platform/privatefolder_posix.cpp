/*
 * Finds or makes a per-user temporary folder on POSIX. Each candidate parent is checked with stat,
 * then the fixed-name folder under it is checked with lstat, and the search ends at the first that
 * passes. When the fixed-name folder exists but fails the check, a mkdtemp folder is made beside
 * it and marked unique. Every refusal is collected as a sentence and either thrown in the error or
 * returned as the notice.
 */
#include "privatefolder.h"

#include "pathnames.h"
#include "runtimeerror.h"

#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Why a parent folder cannot hold our folder, or "" when it can.
QString parentRefusal(const QString &parent)
{
    struct stat st {};
    const QByteArray fsPath = QFile::encodeName(parent);
    if (::stat(fsPath.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return QStringLiteral("does not exist");
    // A group- or world-writable parent is accepted only with the sticky bit, which stops others
    // from removing or renaming entries they do not own.
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) && !(st.st_mode & S_ISVTX))
        return QStringLiteral("can be written by other users and has no sticky bit");
    // Both write and search permission are needed to create an entry inside the parent.
    if (::access(fsPath.constData(), W_OK | X_OK) != 0)
        return QStringLiteral("cannot be written");
    return {};
}

// Why an existing entry under our name is not ours, or "" when it is.
QString folderRefusal(const QString &folder)
{
    struct stat st {};
    // lstat, not stat, so a link under our name is judged as a link and never followed.
    if (::lstat(QFile::encodeName(folder).constData(), &st) != 0)
        return QStringLiteral("cannot be examined");
    if (S_ISLNK(st.st_mode))
        return QStringLiteral("is a link");
    if (!S_ISDIR(st.st_mode))
        return QStringLiteral("is not a folder");
    if (st.st_uid != ::getuid())
        return QStringLiteral("belongs to another user");
    // 0077 covers every group and other permission bit, and any one of them refuses the folder.
    if (st.st_mode & 0077)
        return QStringLiteral("can be read or written by other users");
    return {};
}

} // namespace

bool IsPrivateFolder(const QString &path)
{
    return folderRefusal(path).isEmpty();
}

QString MakeUniqueFolder(const QString &folder, const QString &prefix)
{
    // mkdtemp replaces the trailing six X's in place, so afterwards pattern holds the path it
    // made.
    QByteArray pattern = QFile::encodeName(JoinPath(folder, prefix + QStringLiteral("XXXXXX")));
    if (!::mkdtemp(pattern.data())) // mkdtemp makes it 0700
        throw RuntimeError::about(errno == EACCES || errno == EROFS ? RuntimeError::PermissionDenied
                                                                     : RuntimeError::PathNotFound,
                                  folder);
    return QFile::decodeName(pattern);
}

PrivateFolder OpenPrivateFolder(const QStringList &parents)
{
    PrivateFolder result;
    QStringList refusals;
    for (const QString &parent : parents) {
        if (const QString why = parentRefusal(parent); !why.isEmpty()) {
            // An unset-looking default needs no word; a folder the user named does.
            if (parent != QStringLiteral("/tmp") || why != QStringLiteral("does not exist"))
                refusals.append(QStringLiteral("%1 %2.").arg(parent, why));
            continue;
        }
        const QString folder = JoinPath(parent, QStringLiteral("quorvane-%1").arg(::getuid()));
        // EEXIST falls through to the same check as a folder just made. Any other mkdir failure
        // skips the check and goes straight to a unique folder.
        if (::mkdir(QFile::encodeName(folder).constData(), 0700) == 0 || errno == EEXIST) {
            const QString why = folderRefusal(folder);
            if (why.isEmpty()) {
                result.path = folder;
                break;
            }
            // A refused folder is recorded, and control falls through to the unique folder below.
            refusals.append(QStringLiteral("%1 %2.").arg(folder, why));
        }
        // Never adopted, never changed: a folder of our own beside it instead.
        try {
            result.path = MakeUniqueFolder(parent, QStringLiteral("quorvane-%1-").arg(::getuid()));
            result.unique = true;
            break;
        } catch (const RuntimeError &) {
            // A failure here moves on to the next parent.
            refusals.append(QStringLiteral("%1 cannot be written.").arg(parent));
        }
    }
    // Every parent was refused, so the error carries all the reasons gathered.
    if (result.path.isEmpty())
        throw RuntimeError(RuntimeError::PathNotFound,
                           QStringLiteral("No private temporary folder could be made. ") + refusals.join(u' '));
    // A success still reports any refused candidates, so the user learns why the path is not the
    // usual one.
    if (!refusals.isEmpty())
        result.notice = QStringLiteral("Not used for temporary files: ") + refusals.join(u' ')
            + QStringLiteral(" Using %1 instead.").arg(result.path);
    return result;
}
