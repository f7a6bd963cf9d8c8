#include "productionfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

// Examining, making and opening without following a link is the platform's own:
// productionfiles_posix.cpp, productionfiles_win.cpp.

namespace {

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

QString cannotWrite(const QString &path, const QString &reason)
{
    return QStringLiteral("cannot write ") + shown(path) + QStringLiteral(": ") + reason;
}

} // namespace

bool PlainFolder(const QString &path, bool make, QString &why)
{
    switch (KindOf(path)) {
    case EntryKind::Folder:
        return true;
    case EntryKind::Missing:
        if (!make) {
            why = QStringLiteral("no folder ") + shown(path);
            return false;
        }
        // Made, then looked at again: what is there now must be the folder just made.
        if (const QString reason = MakeOneFolder(path); !reason.isEmpty()) {
            why = QStringLiteral("cannot make the folder ") + shown(path) + QStringLiteral(": ") + reason;
            return false;
        }
        if (KindOf(path) == EntryKind::Folder)
            return true;
        break;
    case EntryKind::Link:
        why = QStringLiteral("a link stands in place of the folder ") + shown(path) + QStringLiteral(" (links are not followed)");
        return false;
    default:
        break;
    }
    why = QStringLiteral("not a folder: ") + shown(path);
    return false;
}

bool MakeProductionFolder(const QString &path, QString &why)
{
    if (QFileInfo(path).isDir())
        return true;
    const QString reason = MakeOneFolder(path);
    if (reason.isEmpty())
        return true;
    why = QStringLiteral("cannot make the production folder ") + shown(path) + QStringLiteral(": ") + reason;
    return false;
}

bool WriteNewFile(const QString &path, const QByteArray &bytes, QString &why)
{
    QFile file;
    if (!OpenPlainFile(file, path, QIODevice::WriteOnly | QIODevice::NewOnly, why))
        return false;
    // Made by us just now (a new file only), so it may go again when it is not whole.
    if (file.write(bytes) == bytes.size() && file.flush() && SyncToDisk(file)) {
        file.close();
        if (file.error() == QFileDevice::NoError)
            return true;
    }
    why = cannotWrite(path, file.errorString());
    file.close();
    QFile::remove(path);
    return false;
}

bool WriteWholeFile(const QString &path, const QByteArray &bytes, QString &why)
{
    // QSaveFile would write through a link to its target: a link (or anything but a plain
    // file) in the file's place is refused.
    const EntryKind kind = KindOf(path);
    if (kind != EntryKind::File && kind != EntryKind::Missing) {
        why = cannotWrite(path, kind == EntryKind::Link ? QStringLiteral("a link stands in its place (links are not followed)")
                                                        : QStringLiteral("it is not a plain file"));
        return false;
    }
    QSaveFile file(path);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly)) {
        why = cannotWrite(path, file.errorString());
        return false;
    }
    // A buffered write says yes before the disk has said anything: the flush and the sync are
    // asked too, and any error cancels the rename, so a short file never takes the name.
    const bool written = file.write(bytes) == bytes.size() && file.flush() && SyncToDisk(file)
                      && file.error() == QFileDevice::NoError;
    if (!written) {
        why = cannotWrite(path, file.errorString());
        file.cancelWriting();
        file.commit(); // removes the temporary file, keeps the old one
        return false;
    }
    if (!file.commit()) {
        why = cannotWrite(path, file.errorString());
        return false;
    }
    return true;
}

bool RemovePlainFile(const QString &path)
{
    return KindOf(path) == EntryKind::File && QFile::remove(path);
}
