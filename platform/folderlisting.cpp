#include "folderlisting.h"

#include "fileprobe.h"
#include "pathnames.h"
#include "runtimeerror.h"

#include <QFile>

#include <algorithm>
#include <filesystem>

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
        if (ec)
            throw RuntimeError(RuntimeError::PathFileAccessError);
#ifdef Q_OS_WIN
        const QString name = QString::fromStdWString(it->path().filename().wstring());
#else
        const std::string raw = it->path().filename().string();
        const QString name = QFile::decodeName(QByteArray::fromStdString(raw));
        if (QFile::encodeName(name).toStdString() != raw)
            continue;
#endif
        if (WildcardMatch(pattern, name) && IsExistingFile(dir + name))
            names.append(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}
