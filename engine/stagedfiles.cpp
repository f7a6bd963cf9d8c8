#include "stagedfiles.h"

#include "fileprobe.h"
#include "runtimeerror.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <filesystem>

static RuntimeError errorFor(const std::error_code &ec)
{
    if (ec == std::errc::no_such_file_or_directory)
        return RuntimeError(RuntimeError::FileNotFound);
    if (ec == std::errc::permission_denied || ec == std::errc::operation_not_permitted
        || ec == std::errc::read_only_file_system)
        return RuntimeError(RuntimeError::PermissionDenied);
    return RuntimeError(RuntimeError::PathFileAccessError);
}

void RefreshFolder(const QString &source, const QString &target)
{
    if (!IsFolder(source))
        throw RuntimeError(RuntimeError::PathNotFound);
    std::error_code ec;
    std::filesystem::create_directories(toFsPath(target), ec);
    if (ec)
        throw errorFor(ec);
    std::filesystem::copy(toFsPath(source), toFsPath(target),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing,
                          ec);
    if (ec)
        throw errorFor(ec);
}

void CopyFileReplacing(const QString &source, const QString &target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        throw RuntimeError(FileExists(source) ? RuntimeError::PermissionDenied : RuntimeError::FileNotFound);
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        throw RuntimeError(IsFolder(QFileInfo(target).absolutePath()) ? RuntimeError::PermissionDenied
                                                                       : RuntimeError::PathNotFound);
    QByteArray chunk;
    while (!(chunk = in.read(1 << 20)).isEmpty()) {
        if (out.write(chunk) != chunk.size())
            throw RuntimeError(RuntimeError::PathFileAccessError);
    }
    if (in.error() != QFileDevice::NoError || !out.commit())
        throw RuntimeError(RuntimeError::PathFileAccessError);
}

void MoveFileReplacing(const QString &source, const QString &target)
{
    std::error_code ec;
    std::filesystem::rename(toFsPath(source), toFsPath(target), ec);
    if (!ec)
        return;
    if (ec != std::errc::cross_device_link)
        throw errorFor(ec);
    CopyFileReplacing(source, target);
    QFile::remove(source);
}
