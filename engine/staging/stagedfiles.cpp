#include "stagedfiles.h"

#include "fileprobe.h"
#include "pathnames.h"
#include "runtimeerror.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <filesystem>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <sys/stat.h>
#endif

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

// Renames over whatever holds the target's name. The C runtime's rename on Windows refuses an
// existing target, so there it is the system's replacing move.
static void renameReplacing(const QString &source, const QString &target, std::error_code &ec)
{
#ifdef Q_OS_WIN
    ec.clear();
    const std::wstring from = toFsPath(source).wstring();
    const std::wstring to = toFsPath(target).wstring();
    if (!MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        const DWORD error = GetLastError();
        ec = error == ERROR_NOT_SAME_DEVICE ? std::make_error_code(std::errc::cross_device_link)
                                            : std::error_code(int(error), std::system_category());
    }
#else
    std::filesystem::rename(toFsPath(source), toFsPath(target), ec);
#endif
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
    const auto left = [&](const std::filesystem::path &path) {
#ifdef Q_OS_WIN
        return leaveOut.contains(QString::fromStdWString(path.filename().wstring()), Qt::CaseInsensitive);
#else
        return leaveOut.contains(QFile::decodeName(path.filename().c_str()));
#endif
    };
#ifdef Q_OS_WIN
    // libstdc++ there knows no file identities, takes every existing target for the source itself
    // and refuses to overwrite it: the system's copy, file by file.
    std::filesystem::recursive_directory_iterator it(from, ec);
    for (const std::filesystem::recursive_directory_iterator end; !ec && it != end; it.increment(ec)) {
        if (it.depth() == 0 && left(it->path())) {
            it.disable_recursion_pending();
            continue;
        }
        const std::filesystem::path copy = to / it->path().lexically_relative(from);
        if (it->is_directory(ec))
            std::filesystem::create_directories(copy, ec);
        else if (!ec && !CopyFileW(it->path().c_str(), copy.c_str(), FALSE))
            ec = std::error_code(int(GetLastError()), std::system_category());
    }
#else
    std::filesystem::directory_iterator it(from, ec);
    for (const std::filesystem::directory_iterator end; !ec && it != end; it.increment(ec)) {
        if (left(it->path()))
            continue;
        std::filesystem::copy(it->path(), to / it->path().filename(),
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing,
                              ec);
    }
#endif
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
    renameReplacing(written, target, ec);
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
    renameReplacing(source, target, ec);
    if (!ec)
        return;
    if (ec != std::errc::cross_device_link)
        throw errorFor(ec, target);
    CopyFileReplacing(source, target);
    QFile::remove(source);
}
