#pragma once

#include <QString>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

// File attribute values as the folder scan compares them: whole values, not single bits.
namespace Attribute {
constexpr int ReadOnly = 1;
constexpr int Hidden = 2;
constexpr int System = 4;
constexpr int Folder = 16;
constexpr int Archive = 32;
constexpr int ReparsePoint = 1024;

// Hidden system folders (also as links) are never entered; hidden writable files never added.
constexpr int HiddenSystemFolder = Hidden | System | Folder;             // 22
constexpr int HiddenSystemLink = Hidden | System | Folder | ReparsePoint; // 1046
constexpr int HiddenFile = Hidden | Archive;                              // 34

// The bits the comparisons above know. Windows sets others besides (not indexed 0x2000, the
// cloud placeholders' recall and pin bits, compressed, sparse...), which must not make a hidden
// system folder look like any other.
constexpr int Known = ReadOnly | Hidden | System | Folder | Archive | ReparsePoint;
} // namespace Attribute

// The attribute value of a path. Off Windows it is made from what the file system knows:
// read-only when the file has no write permission bit at all (a property of the file, not of
// who asks), hidden when the name begins with ".", folder, archive for a regular file, reparse
// point for a symbolic link (whose target gives the rest). There is no system bit.
// On Windows only the Known bits are kept. Throws RuntimeError when the path cannot be examined.
int GetAttr(const QString &path);

#ifndef Q_OS_WIN
// The same value from a look already taken: the status (of the target, through a link), whether
// the entry is a link, and whether its name is hidden.
int AttributeValue(const struct stat &status, bool link, bool hidden);
#endif

// True for a file the scan may append: it exists, can be opened as a file, and its attribute
// value is not exactly that of a hidden writable file. Never fails. One look at the file
// answers both questions, except for symbolic links.
bool IsAddableFile(const QString &path);

// The files of one folder, looked at by name: the folder is opened once, which spares each look
// the walk down the whole path.
class FolderFiles
{
public:
    explicit FolderFiles(const QString &folder);
    ~FolderFiles();
    FolderFiles(const FolderFiles &) = delete;
    FolderFiles &operator=(const FolderFiles &) = delete;

    // IsAddableFile of the file of that name in the folder.
    bool isAddable(const QString &name) const;

private:
    QString m_folder;
    int m_fd = -1;
};

// True for the top of a file system ("/", or a drive root).
bool IsRootFolder(const QString &folder);
