#include "filechange.h"

#include "fileprobe.h"
#include "folderlisting.h"
#include "pathnames.h"
#include "runtimeerror.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryFile>

namespace {

// Deletes one file. Windows refuses to delete a read-only file: the attribute is cleared for a
// second attempt, and set again should that fail too.
void removeFile(const QString &path)
{
    if (QFile::remove(path))
        return;
#ifdef Q_OS_WIN
    const QFileDevice::Permissions permissions = QFile::permissions(path);
    if (permissions & QFileDevice::WriteOwner)
        return;
    if (QFile::setPermissions(path, permissions | QFileDevice::WriteOwner) && !QFile::remove(path))
        QFile::setPermissions(path, permissions);
#endif
}

} // namespace

void ForceDeleteFile(const QString &pathOrPattern)
{
    QCoreApplication::processEvents();
    const QString name = GetFileName(pathOrPattern);
    if (!name.contains(u'*') && !name.contains(u'?')) {
        if (IsExistingFile(pathOrPattern) || (FileExists(pathOrPattern) && !IsFolder(pathOrPattern)))
            removeFile(pathOrPattern);
        return;
    }
    // A bare pattern names files of the current folder, and is deleted there too.
    QString folder = GetParentFolder(pathOrPattern);
    if (folder.isEmpty())
        folder = QStringLiteral(".");
    try {
        for (const QString &match : GetFilesInFolder(folder, name))
            removeFile(JoinPath(folder, match));
    } catch (const RuntimeError &) {
        // a folder that cannot be listed has nothing we may delete
    }
}

void WriteFileIfMissing(const QByteArray &bytes, const QString &path, QFileDevice::Permissions permissions)
{
    QCoreApplication::processEvents();
    if (FileExists(path))
        return;
    // Written under a temporary name first: a half-written file must never be taken for a whole one.
    QString written;
    {
        QTemporaryFile temp(GetParentFolder(path) + QStringLiteral(".writing-XXXXXX"));
        if (!temp.open())
            throw RuntimeError(RuntimeError::PathNotFound);
        if (temp.write(bytes) != bytes.size() || !temp.flush())
            throw RuntimeError(RuntimeError::PathFileAccessError);
        temp.setPermissions(permissions);
        written = temp.fileName();
        // Let go of entirely before the rename: Windows renames no file that is still open.
        temp.setAutoRemove(false);
    }
    // rename never replaces an existing file, so a file that appeared meanwhile wins
    if (!QFile::rename(written, path)) {
        QFile::remove(written);
        if (!FileExists(path))
            throw RuntimeError(RuntimeError::PathFileAccessError);
    }
}
