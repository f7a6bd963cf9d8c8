/*
 * Supplies the POSIX side of the staged file moves: a plain rename, a folder copy that skips named
 * top-level entries, and the read-only check.
 */
#include "stagedfiles.h"

#include "fileprobe.h"
#include "runtimeerror.h"
#include "stagedfiles_platform.h"

#include <QFile>

#include <sys/stat.h>

void RenameReplacing(const QString &source, const QString &target, std::error_code &ec)
{
    // On POSIX a rename replaces an existing file at the target in one step.
    std::filesystem::rename(toFsPath(source), toFsPath(target), ec);
}

void CopyFolderContents(const std::filesystem::path &from, const std::filesystem::path &to,
                        const QStringList &leaveOut, std::error_code &ec)
{
    const auto left = [&](const std::filesystem::path &path) {
        // Only top-level names are compared, as decoded file names; entries deeper in are copied
        // whole.
        return leaveOut.contains(QFile::decodeName(path.filename().c_str()));
    };
    std::filesystem::directory_iterator it(from, ec);
    // The loop stops at the first error, whether from iterating or from a copy, and leaves it in
    // ec.
    for (const std::filesystem::directory_iterator end; !ec && it != end; it.increment(ec)) {
        if (left(it->path()))
            continue;
        std::filesystem::copy(it->path(), to / it->path().filename(),
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing,
                              ec);
    }
}

void RefuseReadOnlyTarget(const QString &target)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(target).constData(), &st) == 0 && S_ISREG(st.st_mode)
        && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        throw RuntimeError::about(RuntimeError::PermissionDenied, target);
}
