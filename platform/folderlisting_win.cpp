/*
 * Lists matching files on Windows with std::filesystem, taking each name as UTF-16 and keeping it
 * only when IsExistingFile accepts the joined path.
 */
#include "folderlisting.h"

#include "fileprobe.h"
#include "pathnames.h"
#include "runtimeerror.h"

#include <algorithm>
#include <filesystem>

QStringList GetFilesInFolder(const QString &folder, const QString &pattern)
{
    const QString dir = WithTrailingSeparator(folder);
    std::error_code ec;
    std::filesystem::directory_iterator it(toFsPath(dir), ec);
    if (ec) {
        throw RuntimeError(ec == std::errc::permission_denied ? RuntimeError::PermissionDenied
                                                              : RuntimeError::PathNotFound);
    }
    QStringList names;
    // A failed increment puts the iterator at its end, so the loop stops and ec is checked after
    // it.
    for (const std::filesystem::directory_iterator end; it != end; it.increment(ec)) {
        const QString name = QString::fromStdWString(it->path().filename().wstring());
        // IsExistingFile follows links, so a link to a regular file is listed.
        if (WildcardMatch(pattern, name) && IsExistingFile(dir + name))
            names.append(name);
    }
    if (ec)
        throw RuntimeError(RuntimeError::PathFileAccessError);
    // Sorted by QString's operator<, which is case-sensitive.
    std::sort(names.begin(), names.end());
    return names;
}
