#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class Dialogs;

// One path of the batch, and why it cannot be converted, if that is known before rendering.
struct InputItem
{
    QString path;
    QString failure; // "" for a document to render
};

// The documents the inputs name, in the order given: files as they are, folders searched with
// their sub-folders as the folder scan does (files with the extension, breadth first), "-"
// replaced by the paths listed in `standardInput` (one a line, or NUL-separated). Paths are made
// absolute; a path named twice is taken once. Folders that could not be searched are added to
// `unreadableFolders`. A path that is not UTF-8 keeps its bytes (namebytes.h): a folder's files
// with such paths come after its others.
QStringList ExpandInputs(const QStringList &inputs, const QByteArray &standardInput, bool nulSeparated,
                         const QString &extension, Dialogs &dialogs, QStringList &unreadableFolders);

// The paths of a list on standard input: empty entries skipped, a line's carriage return dropped.
QStringList ParseInputList(const QByteArray &bytes, bool nulSeparated);

// The `shard`-th (from 1) of `count` shares of the sorted paths: contiguous, sizes differing by
// at most one, together the whole list, each path in exactly one.
QStringList SelectShard(QStringList paths, int shard, int count);

// Marks what is not a file to read: a missing path, a folder that could not be searched, a
// device or a pipe (reading one could wait for ever), a file whose path is not UTF-8 (the
// engine's paths are text, and could not reach it).
QList<InputItem> ClassifyInputs(const QStringList &paths, const QStringList &unreadableFolders);
