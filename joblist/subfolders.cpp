#include "subfolders.h"

#include "fileattributes.h"
#include "fileprobe.h"
#include "operation.h"
#include "pathstyle.h"
#include "runtimeerror.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QSet>

#include <algorithm>
#include <climits>
#include <filesystem>

#ifndef Q_OS_WIN
#include <cerrno>
#include <dirent.h>
#include <sys/stat.h>
#endif

namespace {

const QString Location = QStringLiteral("OrvikTitle2021/08/31.AddFolder.GetSubDirectories2016");
constexpr qsizetype LongestName = 259;

int &windowRunInterval()
{
    static int milliseconds = 20;
    return milliseconds;
}

// Folder paths longer than the platform can open are not walked into.
bool tooLong(const QString &folder)
{
#ifdef Q_OS_WIN
    return folder.size() >= 260;
#else
    return QFile::encodeName(folder).size() >= PATH_MAX;
#endif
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
    return root || (value != Attribute::HiddenSystemFolder && value != Attribute::HiddenSystemLink);
}

RuntimeError listingError(const std::error_code &ec)
{
    if (ec == std::errc::permission_denied || ec == std::errc::operation_not_permitted)
        return RuntimeError(RuntimeError::PermissionDenied);
    if (ec == std::errc::no_such_file_or_directory || ec == std::errc::not_a_directory)
        return RuntimeError(RuntimeError::PathNotFound);
    return RuntimeError(RuntimeError::PathFileAccessError);
}

// The names of a folder's sub-folders, links to folders included, in name order. A name that
// is not valid UTF-8 is left out: no path made of text could reach it again.
QStringList subFolderNames(const QString &folder)
{
    QStringList names;
#ifdef Q_OS_WIN
    std::error_code ec;
    std::filesystem::directory_iterator it(toFsPath(folder), ec);
    if (ec)
        throw listingError(ec);
    for (const std::filesystem::directory_iterator end; it != end;) {
        std::error_code typeError;
        if (it->is_directory(typeError))
            names.append(QString::fromStdWString(it->path().filename().wstring()));
        it.increment(ec);
        if (ec)
            throw listingError(ec);
    }
#else
    DIR *dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        throw listingError(std::error_code(errno, std::generic_category()));
    const auto closeDir = qScopeGuard([dir] { ::closedir(dir); });
    errno = 0;
    while (const dirent *entry = ::readdir(dir)) {
        // The entry's type saves a look at most entries; links and unknown types are looked at.
        bool isFolder = entry->d_type == DT_DIR;
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            struct stat st;
            isFolder = ::fstatat(::dirfd(dir), entry->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
        }
        const QByteArray raw(entry->d_name);
        if (isFolder && raw != "." && raw != "..") {
            const QString name = QFile::decodeName(raw);
            if (QFile::encodeName(name) == raw)
                names.append(name);
        }
        errno = 0;
    }
    if (errno != 0)
        throw listingError(std::error_code(errno, std::generic_category()));
#endif
    std::sort(names.begin(), names.end());
    return names;
}

// What tells one folder from another however it was reached; "" when it cannot be told.
QString identityOf(const QString &folder)
{
#ifdef Q_OS_WIN
    std::error_code ec;
    const auto canonical = std::filesystem::canonical(toFsPath(folder), ec);
    return ec ? QString() : QString::fromStdWString(canonical.wstring()).toCaseFolded();
#else
    struct stat st;
    if (::stat(QFile::encodeName(folder).constData(), &st) != 0)
        return {};
    return QString::number(quint64(st.st_dev)) + u':' + QString::number(quint64(st.st_ino));
#endif
}

// One walk over a tree: remembers every folder it has taken, so that none is taken twice.
class Walk
{
public:
    explicit Walk(Dialogs &dialogs)
        : m_dialogs(dialogs)
    {
    }

    void seed(const QStringList &folders)
    {
        for (const QString &folder : folders)
            firstMeeting(folder);
    }

    void collect(QStringList &folders, bool recurse);

private:
    bool firstMeeting(const QString &folder)
    {
        const QString identity = identityOf(folder);
        if (identity.isEmpty() || m_seen.contains(identity))
            return false;
        m_seen.insert(identity);
        return true;
    }

    void listSubFolders(const QString &folder, QStringList &found);

    Dialogs &m_dialogs;
    QSet<QString> m_seen;
};

void Walk::collect(QStringList &folders, bool recurse)
{
    Operation op(m_dialogs, Location);
    op.step(100, [] {});
    QStringList found;
    op.step(104, [&] { found.clear(); });

    // Once a folder has been entered, a folder that cannot be listed is dropped silently
    // instead of being reported.
    bool listingRule = false;
    const QStringList members = folders; // the collection may lose members while it is walked
    for (const QString &folder : members) {
        if (!IsFolder(folder) || tooLong(folder))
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
            listSubFolders(folder, found);
        } catch (const RuntimeError &error) {
            if (error.number() == RuntimeError::PermissionDenied || error.number() == RuntimeError::PathNotFound)
                folders.removeOne(folder);
        } catch (const std::exception &) {
            // any other failure keeps the folder; the walk goes on
        }
    }

    if (recurse && !found.isEmpty())
        op.step(150, [&] { collect(found, true); });

    for (const QString &sub : std::as_const(found)) {
        if (!IsFolder(sub))
            continue;
        op.step(156, LetWindowRun);
        bool keep = false;
        op.step(158, [&] { keep = mayEnter(sub); });
        if (keep)
            op.step(160, [&] { folders.append(sub); });
    }
}

void Walk::listSubFolders(const QString &folder, QStringList &found)
{
    const QChar separator(separatorOf(nativePathStyle()));
    const QStringList names = subFolderNames(folder);
    for (const QString &name : names) {
        LetWindowRun();
        if (name.size() > LongestName || HasUnsafeCharacters(name) || name == u"." || name == u"..")
            continue;
        const QString sub = folder + name + separator;
        if (firstMeeting(sub))
            found.append(sub);
    }
}

} // namespace

void GetSubDirectories2016(QStringList &folders, bool recurse, Dialogs &dialogs)
{
    Walk walk(dialogs);
    walk.seed(folders);
    walk.collect(folders, recurse);
}

void LetWindowRun()
{
    static QElapsedTimer sinceLastRun;
    if (sinceLastRun.isValid() && sinceLastRun.elapsed() < windowRunInterval())
        return;
    QCoreApplication::processEvents();
    sinceLastRun.start();
}

void SetWindowRunInterval(int milliseconds)
{
    windowRunInterval() = milliseconds;
}

bool HasUnsafeCharacters(const QString &name)
{
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        if (c.isHighSurrogate() && i + 1 < name.size() && name[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        if (c.isSurrogate() || c == u'\0' || c == u'/')
            return true; // half a character, or one no name can hold
#ifdef Q_OS_WIN
        if (c.unicode() < 32 || QStringView(u"<>:\"\\|?*").contains(c))
            return true;
#endif
    }
    return false;
}
