/*
 * Answers questions about paths through std::filesystem, with error codes that are not checked, so
 * any failure just gives false.
 */
#include "fileprobe.h"

#include <QFile>

std::filesystem::path toFsPath(const QString &path)
{
#ifdef Q_OS_WIN
    return std::filesystem::path(path.toStdWString());
#else
    // On POSIX the path goes through Qt's file-name encoding.
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

bool FileExists(const QString &path)
{
    if (path.isEmpty())
        return false;
    std::error_code ec;
    // symlink_status does not follow links, so a dangling link still counts as existing.
    return std::filesystem::exists(std::filesystem::symlink_status(toFsPath(path), ec));
}

bool IsFolder(const QString &path)
{
    if (path.isEmpty())
        return false;
    std::error_code ec;
    // is_directory follows links: a link to a folder counts as one.
    return std::filesystem::is_directory(toFsPath(path), ec);
}

bool IsExistingFile(const QString &path)
{
    if (path.isEmpty())
        return false;
    std::error_code ec;
    return std::filesystem::is_regular_file(toFsPath(path), ec);
}

QString GetShortPath(const QString &path)
{
    return IsExistingFile(path) || IsFolder(path) ? path : QString();
}
