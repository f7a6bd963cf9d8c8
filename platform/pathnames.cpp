/*
 * Splits and cleans path strings by searching for the style's separator character, without
 * touching the file system. The collapse helpers feed JoinPath, which joins a folder and a name
 * with one separator and then cleans the whole result.
 */
#include "pathnames.h"

QString GetFileName(const QString &path, PathStyle style)
{
    const qsizetype at = path.lastIndexOf(QChar(separatorOf(style)));
    // With no separator the whole path comes back. For "a\b\" the mid past the last separator is
    // empty.
    return at < 0 ? path : path.mid(at + 1);
}

QString GetParentFolder(const QString &path, PathStyle style)
{
    const qsizetype at = path.lastIndexOf(QChar(separatorOf(style)));
    // The separator itself is kept: "C:\docs\a.pdf" gives "C:\docs\".
    return at < 0 ? QString() : path.left(at + 1);
}

QString RemoveExtension(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    // dot >= 1 keeps a leading-dot name such as ".profile" whole, and "a.tar.gz" gives "a.tar".
    return dot >= 1 ? name.left(dot) : name;
}

static QString collapsePairs(QStringView text, QChar sep)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        out.append(text[i]);
        // Skipping the partner means three backslashes become two: the first pair becomes one and
        // the third stays.
        if (text[i] == sep && i + 1 < text.size() && text[i + 1] == sep)
            ++i; // the second of a pair goes
    }
    return out;
}

static QString collapseRuns(QStringView text, QChar sep)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == sep && out.endsWith(sep))
            continue;
        out.append(c);
    }
    return out;
}

QString CollapseBackslashes(const QString &path, PathStyle style)
{
    const QChar sep(separatorOf(style));
    if (style == PathStyle::Posix)
        return collapseRuns(path, sep);
    if (!path.startsWith(sep))
        return collapsePairs(path, sep);
    // The leading run, however long, is skipped and replaced by exactly two separators before the
    // rest is collapsed pairwise.
    qsizetype first = 1;
    while (first < path.size() && path[first] == sep)
        ++first;
    return QString(2, sep) + collapsePairs(QStringView(path).mid(first), sep);
}

QString JoinPath(const QString &folder, const QString &name, PathStyle style)
{
    return CollapseBackslashes(folder + QChar(separatorOf(style)) + name, style);
}

QString WithTrailingSeparator(const QString &folder, PathStyle style)
{
    const QChar sep(separatorOf(style));
    return folder.endsWith(sep) ? folder : folder + sep;
}
