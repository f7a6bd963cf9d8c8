/*
 * Windows side of the production's file helpers. Entries are judged by their attributes, so a
 * reparse point reads as Link whatever it leads to, and folders are made with CreateDirectoryW. A
 * file's kind is checked before QFile opens it by name. Syncing uses the C runtime's _commit on
 * the file's descriptor.
 */
#include "productionfiles.h"

#include <QDir>
#include <QFile>

#include <io.h>
#include <windows.h>

EntryKind KindOf(const QString &path)
{
    const std::wstring native = QDir::toNativeSeparators(path).toStdWString();
    const DWORD attributes = GetFileAttributesW(native.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        // Only not-found errors mean Missing; a denied access or a bad name gives Other, which
        // callers refuse.
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? EntryKind::Missing : EntryKind::Other;
    }
    // A reparse point (a symbolic link, a junction, a mount point) is never taken for what it points at.
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return EntryKind::Link;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return EntryKind::Folder;
    // Any entry that is not a reparse point, a folder or a device is taken as a plain file.
    return attributes & FILE_ATTRIBUTE_DEVICE ? EntryKind::Other : EntryKind::File;
}

QString MakeOneFolder(const QString &path)
{
    const std::wstring native = QDir::toNativeSeparators(path).toStdWString();
    return CreateDirectoryW(native.c_str(), nullptr) ? QString() : qt_error_string(int(GetLastError()));
}

bool OpenPlainFile(QFile &file, const QString &path, QIODevice::OpenMode mode, QString &why)
{
    const QString verb = mode & QIODevice::WriteOnly ? QStringLiteral("cannot write ") : QStringLiteral("cannot read ");
    // A new file is made with CREATE_NEW, which takes a reparse point there as a name taken.
    const EntryKind kind = KindOf(path);
    // Only a plain file goes on to the open, or a missing name when NewOnly asks for a new file. A
    // missing file asked for reading, read-write or appending is refused here as not there.
    if (kind == EntryKind::Link || kind == EntryKind::Folder || kind == EntryKind::Other
        || (kind == EntryKind::Missing && !(mode & QIODevice::NewOnly))) {
        why = verb + QDir::toNativeSeparators(path) + QStringLiteral(": ")
            + (kind == EntryKind::Link      ? QStringLiteral("a link stands in its place (links are not followed)")
               : kind == EntryKind::Missing ? QStringLiteral("it is not there")
                                            : QStringLiteral("it is not a plain file"));
        return false;
    }
    file.setFileName(path);
    // With NewOnly, QFile's open fails when the name has been taken in the meantime.
    if (!file.open(mode)) {
        why = verb + QDir::toNativeSeparators(path) + QStringLiteral(": ") + file.errorString();
        return false;
    }
    return true;
}

bool SyncToDisk(QFileDevice &file)
{
    // _commit writes the descriptor's buffered data to the disk; handle() is the C runtime
    // descriptor QFile keeps.
    return file.isOpen() && ::_commit(file.handle()) == 0;
}
