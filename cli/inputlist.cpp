/*
 * Turns command-line inputs into the batch's list of documents. ExpandInputs replaces "-" with the
 * paths ParseInputList reads from standard input, makes each path absolute, searches folders with
 * scanFolder and drops repeats. SelectShard takes one share of that list. ClassifyInputs puts the
 * folders that could not be searched first, then gives each path its reason for failing, which is
 * empty when the path can be rendered.
 */
#include "inputlist.h"

#include "addablefiles.h"
#include "dialogs.h"
#include "inputlist_platform.h"
#include "namebytes.h"
#include "pathnames.h"
#include "runtimeerror.h"
#include "subfolders.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace {

const QString NotText = QStringLiteral("file name is not valid UTF-8 (rename it to convert it)");

QString absolute(const QString &path)
{
    // QFileInfo would turn bytes that are not UTF-8 (the name's, or the working folder's) into
    // others: such a path is made absolute as text, and only reported.
    const QString full = QDir::isRelativePath(path) ? CurrentFolderPath() + u'/' + path : path;
    // The whole path is checked, so a working folder whose name is not UTF-8 also sends the path
    // this way.
    if (HasStrayBytes(full))
        return QDir::cleanPath(full);
    return CollapseBackslashes(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()));
}

// The files of a folder tree that the scan would add, each folder's files whose paths are not
// UTF-8 after the others (to be reported); the folders it could not list are noted.
QStringList scanFolder(const QString &folder, const QString &extension, Dialogs &dialogs, QStringList &unreadable)
{
    QStringList folders{WithTrailingSeparator(folder)};
    GetSubDirectories2016(folders, true, dialogs);
    const QString pattern = QStringLiteral("*.") + extension;
    QStringList files;
    for (const QString &entry : std::as_const(folders)) {
        // Drops the trailing separator added above, except on a one-character entry such as "/":
        // "/data/" becomes "/data".
        const QString current = entry.size() > 1 ? entry.chopped(1) : entry;
        try {
            QStringList notText;
            files += AddableFilesIn(current, pattern, &notText);
            files += notText;
        } catch (const RuntimeError &) {
            unreadable.append(current);
        }
    }
    return files;
}

} // namespace

QStringList ParseInputList(const QByteArray &bytes, bool nulSeparated)
{
    QStringList paths;
    for (QByteArray entry : bytes.split(nulSeparated ? '\0' : '\n')) {
        // A list with CR LF endings still yields bare names: "a\r" loses its carriage return, and
        // the empty entry after the last newline is skipped.
        if (!nulSeparated && entry.endsWith('\r'))
            entry.chop(1);
        if (!entry.isEmpty())
            paths.append(NameFromBytes(entry));
    }
    return paths;
}

QStringList ExpandInputs(const QStringList &inputs, const QByteArray &standardInput, bool nulSeparated,
                         const QString &extension, Dialogs &dialogs, QStringList &unreadableFolders)
{
    QStringList named;
    for (const QString &input : inputs) {
        if (input == QStringLiteral("-"))
            named += ParseInputList(standardInput, nulSeparated);
        else
            named.append(input);
    }
    QStringList paths;
    // Repeats are compared after the paths are made absolute, so "x.pdf" and its full path count
    // as one path; the first occurrence keeps its place.
    QSet<QString> seen;
    const auto take = [&](const QString &path) {
        if (!seen.contains(path)) {
            seen.insert(path);
            paths.append(path);
        }
    };
    for (const QString &path : std::as_const(named)) {
        const QString full = absolute(path);
        if (IsFolderPath(full)) {
            for (const QString &file : scanFolder(full, extension, dialogs, unreadableFolders))
                take(file);
        } else {
            take(full);
        }
    }
    return paths;
}

QStringList SelectShard(QStringList paths, int shard, int count)
{
    // Sorting first gives every invocation the same split, whatever the input order; n * shard is
    // computed in 64 bits. With 10 paths in 3 shards the bounds are 0, 3, 6 and 10, so the shards
    // hold 3, 3 and 4 paths.
    std::sort(paths.begin(), paths.end());
    const qint64 n = paths.size();
    const qint64 first = n * (shard - 1) / count;
    const qint64 end = n * shard / count;
    return paths.mid(first, end - first);
}

QList<InputItem> ClassifyInputs(const QStringList &paths, const QStringList &unreadableFolders)
{
    QList<InputItem> items;
    for (const QString &folder : unreadableFolders)
        items.append({folder, QStringLiteral("folder could not be searched")});
    for (const QString &path : paths) {
        InputItem item{path, {}};
        item.failure = InputFileProblem(path, NotText);
        items.append(item);
    }
    return items;
}
