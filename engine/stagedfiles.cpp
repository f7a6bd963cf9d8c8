/*
 * Moves, copies and writes files for the renderer so that a failure throws RuntimeError and the
 * target name keeps either its old file or the complete new one. Whole files go through
 * replaceAsName, which fills a temporary file beside the target and renames it over the target.
 * MoveFileReplacing tries a plain rename first and copies only across file systems.
 */
#include "stagedfiles.h"

#include "fileprobe.h"
#include "pathnames.h"
#include "runtimeerror.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <filesystem>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

// A missing path becomes PathNotFound, the three refusal codes become PermissionDenied, a name too
// long gets its own message, and anything else is PathFileAccessError.
static RuntimeError errorFor(const std::error_code &ec, const QString &path)
{
    if (ec == std::errc::no_such_file_or_directory)
        return RuntimeError::about(RuntimeError::PathNotFound, path);
    if (ec == std::errc::permission_denied || ec == std::errc::operation_not_permitted
        || ec == std::errc::read_only_file_system)
        return RuntimeError::about(RuntimeError::PermissionDenied, path);
    if (ec == std::errc::filename_too_long)
        return RuntimeError(RuntimeError::PathFileAccessError,
                            QStringLiteral("File name too long for the file system: ") + path);
    return RuntimeError::about(RuntimeError::PathFileAccessError, path);
}

void RefreshFolder(const QString &source, const QString &target)
{
    if (!IsFolder(source))
        throw RuntimeError::about(RuntimeError::PathNotFound, source);
    std::error_code ec;
    // The target tree is made first so the copy can merge into it; a target that already exists is
    // not an error.
    std::filesystem::create_directories(toFsPath(target), ec);
    if (ec)
        throw errorFor(ec, target);
    std::filesystem::copy(toFsPath(source), toFsPath(target),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing,
                          ec);
    if (ec)
        throw errorFor(ec, target);
}

void RefuseReadOnlyTarget(const QString &target)
{
#ifdef Q_OS_WIN
    const QFileInfo info(target);
    if (info.isFile() && !info.isSymLink() && !info.isWritable())
        throw RuntimeError::about(RuntimeError::PermissionDenied, target);
#else
    // lstat looks at the name itself, so a link to a read-only file passes; only a regular file
    // with no write bit for owner, group or others is refused.
    struct stat st {};
    if (::lstat(QFile::encodeName(target).constData(), &st) == 0 && S_ISREG(st.st_mode)
        && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        throw RuntimeError::about(RuntimeError::PermissionDenied, target);
#endif
}

namespace {

// Writes beside the target under a fresh name, then renames it over the target: the name is
// replaced, whatever it was (a link is not followed), and never shows a half-written file.
template<typename Fill>
void replaceAsName(const QString &target, QFileDevice::Permissions permissions, Fill &&fill)
{
    const QString folder = GetParentFolder(target);
    // The temporary file sits in the target's own folder so the rename stays on one file system;
    // for report.pdf it is .report.pdf.XXXXXX, with the X's filled in.
    QTemporaryFile out(JoinPath(folder.isEmpty() ? QStringLiteral(".") : folder,
                                QStringLiteral(".%1.XXXXXX").arg(GetFileName(target).left(64))));
    // An existing folder that cannot take the file means permission is lacking; otherwise the
    // folder is missing.
    if (!out.open())
        throw RuntimeError::about(IsFolder(folder) ? RuntimeError::PermissionDenied : RuntimeError::PathNotFound, target);
    // Throwing here leaves autoRemove on, so the destructor deletes the partial temporary file.
    if (!fill(out) || !out.flush())
        throw RuntimeError::about(RuntimeError::PathFileAccessError, target);
    out.setPermissions(permissions);
    std::error_code ec;
    std::filesystem::rename(toFsPath(out.fileName()), toFsPath(target), ec);
    if (ec)
        throw errorFor(ec, target);
    // Turned off only after the rename, so the destructor does not try to remove the name the file
    // was moved from.
    out.setAutoRemove(false);
}

} // namespace

void WriteFileReplacing(const QByteArray &bytes, const QString &target, QFileDevice::Permissions permissions)
{
    replaceAsName(target, permissions, [&](QFile &out) { return out.write(bytes) == bytes.size(); });
}

void CopyFileReplacing(const QString &source, const QString &target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        throw RuntimeError::about(FileExists(source) ? RuntimeError::PermissionDenied : RuntimeError::FileNotFound,
                                  source);
    replaceAsName(target,
                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther,
                  [&](QFile &out) {
                      QByteArray chunk;
                      // Reads 1 MiB at a time; an empty chunk ends the loop both at end of file
                      // and on a read error, which the in.error() check tells apart.
                      while (!(chunk = in.read(1 << 20)).isEmpty()) {
                          if (out.write(chunk) != chunk.size())
                              return false;
                      }
                      return in.error() == QFileDevice::NoError;
                  });
}

void MoveFileReplacing(const QString &source, const QString &target)
{
    // Checked before the rename, which would otherwise replace even a file without write
    // permission.
    RefuseReadOnlyTarget(target);
    std::error_code ec;
    std::filesystem::rename(toFsPath(source), toFsPath(target), ec);
    if (!ec)
        return;
    // Only a rename across file systems falls back to copying; any other failure is thrown.
    if (ec != std::errc::cross_device_link)
        throw errorFor(ec, target);
    CopyFileReplacing(source, target);
    // The source goes only after the copy has replaced the target; a failed removal is not
    // reported.
    QFile::remove(source);
}
