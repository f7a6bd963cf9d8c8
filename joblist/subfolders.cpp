#include "subfolders.h"

#include "fileattributes.h"
#include "fileprobe.h"
#include "namebytes.h"
#include "operation.h"
#include "pathstyle.h"
#include "runtimeerror.h"

#include <QScopeGuard>
#include <QSet>

#include <algorithm>
#include <climits>
#include <cstring>
#include <filesystem>

#ifdef Q_OS_WIN
#include <QDir>

#include <qt_windows.h>
#else
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#endif

namespace {

const QString Location = QStringLiteral("OrvikTitle2021/08/31.AddFolder.GetSubDirectories2016");
constexpr qsizetype LongestName = 259;

// Folder paths longer than the platform can open are not walked into.
bool tooLong(const QString &folder)
{
#ifdef Q_OS_WIN
    return folder.size() >= 260;
#else
    return NameBytes(folder).size() >= PATH_MAX;
#endif
}

bool mayEnterValue(int value)
{
    return value != Attribute::HiddenSystemFolder && value != Attribute::HiddenSystemLink;
}

bool mayEnter(const QString &folder)
{
    const bool root = IsRootFolder(folder);
    int value = 0;
    try {
        value = GetAttr(folder);
    } catch (const RuntimeError &error) {
        if (error.number() == RuntimeError::FileNotFound)
            throw RuntimeError(RuntimeError::PathNotFound); // a folder gone since it was listed
        throw;
    }
    return root || mayEnterValue(value);
}

RuntimeError listingError(const std::error_code &ec)
{
    if (ec == std::errc::permission_denied || ec == std::errc::operation_not_permitted)
        return RuntimeError(RuntimeError::PermissionDenied);
    if (ec == std::errc::no_such_file_or_directory || ec == std::errc::not_a_directory)
        return RuntimeError(RuntimeError::PathNotFound);
    return RuntimeError(RuntimeError::PathFileAccessError);
}

// What tells one folder from another however it was reached; "" when it cannot be told.
QString identityOf(const QString &folder)
{
#ifdef Q_OS_WIN
    // The volume and the file's index on it, however the folder was reached. Where the file
    // system gives no index (RAM drives, some shares), the path itself: such a folder is still
    // walked, never skipped for want of an identity.
    const std::wstring native = QDir::toNativeSeparators(folder).toStdWString();
    const HANDLE handle = CreateFileW(native.c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
        BY_HANDLE_FILE_INFORMATION info{};
        const bool known = GetFileInformationByHandle(handle, &info) && (info.nFileIndexHigh | info.nFileIndexLow) != 0;
        CloseHandle(handle);
        if (known)
            return QStringLiteral("%1:%2").arg(info.dwVolumeSerialNumber).arg(
                (quint64(info.nFileIndexHigh) << 32) | info.nFileIndexLow);
    }
    return QStringLiteral("path:") + QDir::cleanPath(QDir::fromNativeSeparators(folder)).toCaseFolded();
#else
    struct stat st;
    if (::stat(NameBytes(folder).constData(), &st) != 0)
        return {};
    return QString::number(quint64(st.st_dev)) + u':' + QString::number(quint64(st.st_ino));
#endif
}

// A sub-folder the walk may enter: its name, and what tells it apart from every other folder.
struct SubFolder
{
    QString name;
    QString identity;
};

// The sub-folders of a folder that may be entered (links to folders included, hidden system
// folders left out; a name that is not UTF-8 keeps its bytes), in name order, each judged by one
// look.
// Throws RuntimeError when the folder cannot be listed.
QList<SubFolder> enterableSubFolders(const QString &folder)
{
    QList<SubFolder> subs;
#ifdef Q_OS_WIN
    std::error_code ec;
    std::filesystem::directory_iterator it(toFsPath(folder), ec);
    if (ec)
        throw listingError(ec);
    for (const std::filesystem::directory_iterator end; it != end;) {
        LetWindowRun();
        std::error_code typeError;
        if (it->is_directory(typeError)) {
            const QString name = QString::fromStdWString(it->path().filename().wstring());
            const QString path = folder + name + u'\\';
            try {
                if (mayEnter(path))
                    subs.append({name, identityOf(path)});
            } catch (const RuntimeError &) {
                // gone since it was listed
            }
        }
        it.increment(ec);
        if (ec)
            throw listingError(ec);
    }
#else
    DIR *dir = ::opendir(NameBytes(folder).constData());
    if (!dir)
        throw listingError(std::error_code(errno, std::generic_category()));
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
                && mayEnterValue(AttributeValue(st, link, raw.startsWith('.')))) {
                subs.append({NameFromBytes(raw),
                             QString::number(quint64(st.st_dev)) + u':' + QString::number(quint64(st.st_ino))});
            }
        }
        errno = 0;
    }
    if (errno != 0)
        throw listingError(std::error_code(errno, std::generic_category()));
#endif
    std::sort(subs.begin(), subs.end(), [](const SubFolder &a, const SubFolder &b) { return a.name < b.name; });
    return subs;
}

// One walk over a tree: remembers every folder it has taken, so that none is taken twice.
class Walk
{
public:
    explicit Walk(Dialogs &dialogs)
        : m_dialogs(dialogs)
    {
    }

    void collect(QStringList &folders, bool recurse);

private:
    bool firstMeeting(const QString &identity)
    {
        if (identity.isEmpty() || m_seen.contains(identity))
            return false;
        m_seen.insert(identity);
        return true;
    }

    // Appends to `found` the sub-folders of `folder` that the walk takes.
    void listSubFolders(const QString &folder, QStringList &found);

    Dialogs &m_dialogs;
    QSet<QString> m_seen;
};

void Walk::collect(QStringList &folders, bool recurse)
{
    Operation op(m_dialogs, Location);
    op.step(100, [] {});
    for (const QString &folder : std::as_const(folders))
        firstMeeting(identityOf(folder));
    QStringList level;
    op.step(104, [&] { level.clear(); });

    // The folders given: once one has been entered, a folder that cannot be listed is dropped
    // silently instead of being reported.
    bool listingRule = false;
    const QStringList members = folders; // the collection may lose members while it is walked
    for (const QString &folder : members) {
        if (!IsFolderPath(folder) || tooLong(folder))
            continue;
        try {
            bool enter = false;
            if (listingRule) {
                LetWindowRun();
                enter = mayEnter(folder);
            } else {
                op.step(114, LetWindowRun);
                if (!op.step(116, [&] { enter = mayEnter(folder); }))
                    continue;
            }
            if (!enter)
                continue;
            listingRule = true;
            listSubFolders(folder, level);
        } catch (const RuntimeError &error) {
            if (error.number() == RuntimeError::PermissionDenied || error.number() == RuntimeError::PathNotFound)
                folders.removeOne(folder);
        } catch (const std::exception &) {
            // any other failure keeps the folder; the walk goes on
        }
    }

    // Below them, level by level. Every folder found was judged when its parent was listed;
    // here it is listed once, and it is kept unless it cannot be listed or its path is too long
    // to be opened.
    op.step(150, [&] {
        while (!level.isEmpty()) {
            QStringList next;
            for (const QString &folder : std::as_const(level)) {
                LetWindowRun();
                if (tooLong(folder))
                    continue; // no call on the system could reach it
                if (!recurse) {
                    folders.append(folder);
                    continue;
                }
                try {
                    listSubFolders(folder, next);
                } catch (const RuntimeError &error) {
                    if (error.number() == RuntimeError::PermissionDenied
                        || error.number() == RuntimeError::PathNotFound)
                        continue; // dropped with everything below it
                } catch (const std::exception &) {
                    // kept, with nothing below it
                }
                folders.append(folder);
            }
            level = std::move(next);
        }
    });
}

void Walk::listSubFolders(const QString &folder, QStringList &found)
{
    const QChar separator(separatorOf(nativePathStyle()));
    for (const SubFolder &sub : enterableSubFolders(folder)) {
        if (sub.name.size() > LongestName || HasUnsafeCharacters(sub.name))
            continue;
        if (firstMeeting(sub.identity))
            found.append(folder + sub.name + separator);
    }
}

} // namespace

void GetSubDirectories2016(QStringList &folders, bool recurse, Dialogs &dialogs)
{
    Walk walk(dialogs);
    walk.collect(folders, recurse);
}

bool HasUnsafeCharacters(const QString &name)
{
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        if (c.isHighSurrogate() && i + 1 < name.size() && name[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
#ifndef Q_OS_WIN
        if (HasStrayBytes(QStringView(name).sliced(i, 1)))
            continue; // a byte that is not UTF-8: a name can hold it
#endif
        if (c.isSurrogate() || c == u'\0' || c == u'/')
            return true; // half a character, or one no name can hold
#ifdef Q_OS_WIN
        if (c.unicode() < 32 || QStringView(u"<>:\"\\|?*").contains(c))
            return true;
#endif
    }
    return false;
}
