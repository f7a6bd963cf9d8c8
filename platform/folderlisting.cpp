#include "folderlisting.h"

#include "fileprobe.h"
#include "pathnames.h"
#include "runtimeerror.h"

#include <QFile>

#include <algorithm>
#include <filesystem>

#ifndef Q_OS_WIN
#include <cerrno>
#include <dirent.h>
#include <sys/stat.h>
#endif

static bool matchFrom(QStringView pattern, QStringView name)
{
    // Iterative matcher with one backtrack point for the last '*'.
    qsizetype p = 0, n = 0, star = -1, mark = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == u'?'
                                   || pattern[p].toCaseFolded() == name[n].toCaseFolded())) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == u'*') {
            star = p++;
            mark = n;
        } else if (star >= 0) {
            p = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

bool WildcardMatch(const QString &pattern, const QString &name)
{
    if (pattern == QLatin1String("*.*"))
        return true;
    return matchFrom(pattern, name);
}

#ifdef Q_OS_WIN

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
    for (const std::filesystem::directory_iterator end; it != end; it.increment(ec)) {
        const QString name = QString::fromStdWString(it->path().filename().wstring());
        if (WildcardMatch(pattern, name) && IsExistingFile(dir + name))
            names.append(name);
    }
    if (ec)
        throw RuntimeError(RuntimeError::PathFileAccessError);
    std::sort(names.begin(), names.end());
    return names;
}

#else

QStringList GetFilesInFolder(const QString &folder, const QString &pattern)
{
    DIR *dir = ::opendir(QFile::encodeName(WithTrailingSeparator(folder)).constData());
    if (!dir) {
        throw RuntimeError(errno == EACCES ? RuntimeError::PermissionDenied : RuntimeError::PathNotFound);
    }
    const int fd = ::dirfd(dir);
    QStringList names;
    errno = 0;
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray raw(entry->d_name);
        if (raw == "." || raw == "..")
            continue;
        const QString name = QFile::decodeName(raw);
        // a name that does not survive the round trip could never be opened again by it
        if (QFile::encodeName(name) != raw || !WildcardMatch(pattern, name))
            continue;
        // The folder lists the kind of most entries; only links and the unknown need a look,
        // relative to the open folder so the path is not walked again.
        bool isFile = entry->d_type == DT_REG;
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            struct stat st {};
            isFile = ::fstatat(fd, entry->d_name, &st, 0) == 0 && S_ISREG(st.st_mode);
        }
        if (isFile)
            names.append(name);
        errno = 0;
    }
    const int readError = errno;
    ::closedir(dir);
    if (readError != 0)
        throw RuntimeError(RuntimeError::PathFileAccessError);
    std::sort(names.begin(), names.end());
    return names;
}

#endif
