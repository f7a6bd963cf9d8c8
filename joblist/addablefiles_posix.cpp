#include "addablefiles.h"

#include "fileattributes.h"
#include "folderlisting.h"
#include "namebytes.h"
#include "pathnames.h"
#include "runtimeerror.h"
#include "windowrun.h"

#include <QFile>
#include <QScopeGuard>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

// "*" followed by plain text (the usual "*.pdf") is a case-blind test of the name's end.
class NamePattern
{
public:
    explicit NamePattern(const QString &pattern)
        : m_pattern(pattern)
        , m_all(pattern == QLatin1String("*.*"))
        , m_endsWith(pattern.startsWith(u'*') && !pattern.mid(1).contains(u'*') && !pattern.mid(1).contains(u'?'))
    {
    }

    bool matches(QStringView name) const
    {
        if (m_all)
            return true;
        if (m_endsWith)
            return name.endsWith(QStringView(m_pattern).mid(1), Qt::CaseInsensitive);
        return WildcardMatch(m_pattern, name.toString());
    }

private:
    QString m_pattern;
    bool m_all;
    bool m_endsWith;
};

} // namespace

QStringList AddableFilesIn(const QString &folder, const QString &pattern, QStringList *notText)
{
    DIR *dir = ::opendir(NameBytes(WithTrailingSeparator(folder)).constData());
    if (!dir)
        throw RuntimeError(errno == EACCES ? RuntimeError::PermissionDenied : RuntimeError::PathNotFound);
    const auto closeDir = qScopeGuard([dir] { ::closedir(dir); });
    const int fd = ::dirfd(dir);
    const NamePattern match(pattern);
    // Names hold no separator: the folder part is cleaned once and serves every name.
    const QString prefix = CollapseBackslashes(WithTrailingSeparator(folder));
    const bool textFolder = !HasStrayBytes(prefix);
    QStringDecoder toUtf16(QStringDecoder::Utf8);

    QStringList paths;
    QStringList strays; // paths that are not UTF-8: told about, never appended
    errno = 0;
    while (const dirent *entry = ::readdir(dir)) {
        LetWindowRun();
        const QByteArray raw = QByteArray::fromRawData(entry->d_name, qsizetype(::strlen(entry->d_name)));
        // "." and ".." are folders.
        if (raw.startsWith('~') || raw == "." || raw == "..") {
            errno = 0;
            continue;
        }
        const bool text = textFolder && QUtf8StringView(raw).isValidUtf8();
        if (!text && !notText) {
            errno = 0;
            continue;
        }
        QString path;
        if (text) {
            // Made in one piece, no larger than it needs: a long list holds many of them.
            path = QString(prefix.size() + raw.size(), Qt::Uninitialized);
            std::copy(prefix.cbegin(), prefix.cend(), path.begin());
            path.truncate(toUtf16.appendToBuffer(path.data() + prefix.size(), raw) - path.constData());
        } else {
            path = prefix + NameFromBytes(raw);
        }
        bool addable = false;
        if (match.matches(QStringView(path).sliced(prefix.size()))) {
            const bool hidden = raw.startsWith('.');
            // A plain file the folder lists as such needs no further look unless its name hides
            // it; links, hidden names and the unknown are looked at, next to the open folder.
            if (entry->d_type == DT_REG && !hidden) {
                addable = true;
            } else if (entry->d_type == DT_REG || entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
                struct stat st;
                if (::fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
                    if (S_ISLNK(st.st_mode)) // a link is never a plain hidden file
                        addable = ::fstatat(fd, entry->d_name, &st, 0) == 0 && S_ISREG(st.st_mode);
                    else
                        addable = S_ISREG(st.st_mode) && AttributeValue(st, false, hidden) != Attribute::HiddenFile;
                }
            }
        }
        if (addable)
            (text ? paths : strays).append(std::move(path));
        errno = 0;
    }
    if (errno != 0)
        throw RuntimeError(RuntimeError::PathFileAccessError);
    // One folder, one prefix: the paths fall in the order of their names.
    SortLettingWindowRun(paths);
    if (notText) {
        SortLettingWindowRun(strays);
        *notText += strays;
    }
    return paths;
}
