/*
 * Windows forms of the staging file operations: a move that replaces its target, a folder copy
 * that can skip named top-level entries, and a refusal to write over a read-only file. The first
 * two report failure through the std::error_code argument; RefuseReadOnlyTarget throws
 * RuntimeError instead.
 */
#include "stagedfiles.h"

#include "fileprobe.h"
#include "runtimeerror.h"
#include "stagedfiles_platform.h"

#include <QFileInfo>

#include <windows.h>

// The C runtime's rename refuses an existing target: the system's replacing move.
void RenameReplacing(const QString &source, const QString &target, std::error_code &ec)
{
    ec.clear();
    const std::wstring from = toFsPath(source).wstring();
    const std::wstring to = toFsPath(target).wstring();
    if (!MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        const DWORD error = GetLastError();
        // ERROR_NOT_SAME_DEVICE becomes the portable cross_device_link, so callers can test for it
        // the same way on every platform; any other code keeps the system category.
        ec = error == ERROR_NOT_SAME_DEVICE ? std::make_error_code(std::errc::cross_device_link)
                                            : std::error_code(int(error), std::system_category());
    }
}

void CopyFolderContents(const std::filesystem::path &from, const std::filesystem::path &to,
                        const QStringList &leaveOut, std::error_code &ec)
{
    const auto left = [&](const std::filesystem::path &path) {
        return leaveOut.contains(QString::fromStdWString(path.filename().wstring()), Qt::CaseInsensitive);
    };
    // libstdc++ there knows no file identities, takes every existing target for the source itself
    // and refuses to overwrite it: the system's copy, file by file.
    std::filesystem::recursive_directory_iterator it(from, ec);
    for (const std::filesystem::recursive_directory_iterator end; !ec && it != end; it.increment(ec)) {
        // Only top-level entries are compared with leaveOut, case-blind; for a left-out folder,
        // recursion is cancelled so its contents are skipped too.
        if (it.depth() == 0 && left(it->path())) {
            it.disable_recursion_pending();
            continue;
        }
        const std::filesystem::path copy = to / it->path().lexically_relative(from);
        // If is_directory fails, it sets ec, the copy branch is skipped and the loop stops at its
        // next test; CopyFileW with FALSE overwrites an existing target.
        if (it->is_directory(ec))
            std::filesystem::create_directories(copy, ec);
        else if (!ec && !CopyFileW(it->path().c_str(), copy.c_str(), FALSE))
            ec = std::error_code(int(GetLastError()), std::system_category());
    }
}

void RefuseReadOnlyTarget(const QString &target)
{
    const QFileInfo info(target);
    // Links and missing paths pass; only an existing plain file without write permission is
    // refused.
    if (info.isFile() && !info.isSymLink() && !info.isWritable())
        throw RuntimeError::about(RuntimeError::PermissionDenied, target);
}
