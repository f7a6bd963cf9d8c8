#include "subfolders.h"

#include "fileattributes.h"
#include "namebytes.h"
#include "operation.h"
#include "pathstyle.h"
#include "runtimeerror.h"
#include "subfolders_platform.h"

#include <QSet>

#include <algorithm>

namespace {

// The steps of AddFolder.GetSubDirectories2016, by the numbers its error reports print.
enum SubFolderStep : int {
    ClearLevel = 104,
    LetWindowRunStep = 114,
    JudgeFolder = 116,
    ListLevels = 150,
};

const QString Location = QStringLiteral("OrvikTitle2021/08/31.AddFolder.GetSubDirectories2016");
constexpr qsizetype LongestName = 259;

// The sub-folders in name order.
QList<SubFolder> enterableSubFolders(const QString &folder)
{
    QList<SubFolder> subs = ListEnterableSubFolders(folder);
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
    for (const QString &folder : std::as_const(folders))
        firstMeeting(FolderIdentity(folder));
    QStringList level;
    op.step(ClearLevel, [&] { level.clear(); });

    // The folders given: once one has been entered, a folder that cannot be listed is dropped
    // silently instead of being reported.
    bool listingRule = false;
    const QStringList members = folders; // the collection may lose members while it is walked
    for (const QString &folder : members) {
        if (!IsFolderPath(folder) || TooLongToOpen(folder))
            continue;
        try {
            bool enter = false;
            if (listingRule) {
                LetWindowRun();
                enter = MayEnterFolder(folder);
            } else {
                op.step(LetWindowRunStep, LetWindowRun);
                if (!op.step(JudgeFolder, [&] { enter = MayEnterFolder(folder); }))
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
    op.step(ListLevels, [&] {
        while (!level.isEmpty()) {
            QStringList next;
            for (const QString &folder : std::as_const(level)) {
                LetWindowRun();
                if (TooLongToOpen(folder))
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

bool MayEnterAttributes(int value)
{
    return value != Attribute::HiddenSystemFolder && value != Attribute::HiddenSystemLink;
}

bool MayEnterFolder(const QString &folder)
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
    return root || MayEnterAttributes(value);
}

RuntimeError ListingError(const std::error_code &ec)
{
    if (ec == std::errc::permission_denied || ec == std::errc::operation_not_permitted)
        return RuntimeError(RuntimeError::PermissionDenied);
    if (ec == std::errc::no_such_file_or_directory || ec == std::errc::not_a_directory)
        return RuntimeError(RuntimeError::PathNotFound);
    return RuntimeError(RuntimeError::PathFileAccessError);
}

void GetSubDirectories2016(QStringList &folders, bool recurse, Dialogs &dialogs)
{
    Walk walk(dialogs);
    walk.collect(folders, recurse);
}
