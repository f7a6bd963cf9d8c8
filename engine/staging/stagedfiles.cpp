#include "stagedfiles.h"

#include "fileprobe.h"
#include "pathnames.h"
#include "runtimeerror.h"
#include "stagedfiles_platform.h"

#include <QFile>
#include <QTemporaryFile>

#include <cerrno>
#include <filesystem>

// Renaming, copying a folder and the read-only test are the platform's own: stagedfiles_posix.cpp,
// stagedfiles_win.cpp.

static RuntimeError errorFor(const std::error_code &ec, const QString &path)
{
    if (ec == std::errc::no_such_file_or_directory)
        return RuntimeError::about(RuntimeError::PathNotFound, path);
    if (ec == std::errc::permission_denied || ec == std::errc::operation_not_permitted
        || ec == std::errc::read_only_file_system)
        return RuntimeError::about(RuntimeError::PermissionDenied, path);
    // What the user can act on, said as the system says it: a full disk, a name too long.
    if (ec == std::errc::filename_too_long)
        return RuntimeError(RuntimeError::PathFileAccessError,
                            QStringLiteral("File name too long for the file system: ") + path);
    if (ec == std::errc::no_space_on_device)
        return RuntimeError(RuntimeError::PathFileAccessError, QStringLiteral("No space left on device: ") + path);
#ifdef EDQUOT
    if (ec.value() == EDQUOT && ec.category() == std::generic_category())
        return RuntimeError(RuntimeError::PathFileAccessError, QStringLiteral("Disk quota exceeded: ") + path);
#endif
    return RuntimeError::about(RuntimeError::PathFileAccessError, path);
}

// The error of the file call that just failed, from errno, where it says more than `fallback`.
static RuntimeError lastErrorFor(const QString &path, RuntimeError fallback)
{
    const int error = errno;
    switch (error) {
    case ENOSPC:
    case ENAMETOOLONG:
#ifdef EDQUOT
    case EDQUOT:
#endif
    case EACCES:
    case EPERM:
    case EROFS:
        return errorFor(std::error_code(error, std::generic_category()), path);
    default:
        return fallback;
    }
}

void RefreshFolder(const QString &source, const QString &target, const QStringList &leaveOut)
{
    if (!IsFolder(source))
        throw RuntimeError::about(RuntimeError::PathNotFound, source);
    std::error_code ec;
    std::filesystem::create_directories(toFsPath(target), ec);
    if (ec)
        throw errorFor(ec, target);
    const std::filesystem::path from = toFsPath(source);
    const std::filesystem::path to = toFsPath(target);
    CopyFolderContents(from, to, leaveOut, ec);
    if (ec)
        throw errorFor(ec, target);
}

namespace {

// Writes beside the target under a fresh name, then renames it over the target: the name is
// replaced, whatever it was (a link is not followed), and never shows a half-written file.
template<typename Fill>
void replaceAsName(const QString &target, QFileDevice::Permissions permissions, Fill &&fill)
{
    const QString folder = GetParentFolder(target);
    QString written;
    {
        QTemporaryFile out(JoinPath(folder.isEmpty() ? QStringLiteral(".") : folder,
                                    QStringLiteral(".%1.XXXXXX").arg(GetFileName(target).left(64))));
        errno = 0;
        if (!out.open())
            throw lastErrorFor(target, RuntimeError::about(IsFolder(folder) ? RuntimeError::PermissionDenied
                                                                             : RuntimeError::PathNotFound,
                                                           target));
        errno = 0;
        if (!fill(out) || !out.flush())
            throw lastErrorFor(target, RuntimeError::about(RuntimeError::PathFileAccessError, target));
        out.setPermissions(permissions);
        written = out.fileName();
        // Let go of entirely before the rename: Windows renames no file that is still open.
        out.setAutoRemove(false);
    }
    std::error_code ec;
    RenameReplacing(written, target, ec);
    if (ec) {
        QFile::remove(written);
        throw errorFor(ec, target);
    }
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
                      while (!(chunk = in.read(1 << 20)).isEmpty()) {
                          if (out.write(chunk) != chunk.size())
                              return false;
                      }
                      return in.error() == QFileDevice::NoError;
                  });
}

void MoveFileReplacing(const QString &source, const QString &target)
{
    RefuseReadOnlyTarget(target);
    std::error_code ec;
    RenameReplacing(source, target, ec);
    if (!ec)
        return;
    if (ec != std::errc::cross_device_link)
        throw errorFor(ec, target);
    CopyFileReplacing(source, target);
    QFile::remove(source);
}
