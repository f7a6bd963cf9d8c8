#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

class QFile;
class QFileDevice;

// The production's own files and folders, touched without following a link anywhere under the
// production folder: a link (a reparse point on Windows) planted in place of the record, DATA,
// IMAGES/NNN, TEXT/NNN or a load file is refused, never written through, read through or removed
// through. Each failure comes with words that name the path and say why.

enum class EntryKind { Missing, Folder, File, Link, Other };

// What the path itself names (its last part never followed). Other: a device, a pipe, or a path
// that cannot be examined.
EntryKind KindOf(const QString &path);

// Makes one folder (its parent must be there): empty when made, else the system's reason.
QString MakeOneFolder(const QString &path);

// Opens a plain file, never through a link: ReadOnly, ReadWrite, Append, or WriteOnly | NewOnly
// (a new file, never one there already).
bool OpenPlainFile(QFile &file, const QString &path, QIODevice::OpenMode mode, QString &why);

// Waits until what was written to the open file is on the disk.
bool SyncToDisk(QFileDevice &file);

// A folder of the production's: there already (and a folder itself, not a link to one), or made
// now when `make`.
bool PlainFolder(const QString &path, bool make, QString &why);

// The production folder itself, the one path a link may lead to (the user named it): there
// already, or made now; with the reason when it cannot be.
bool MakeProductionFolder(const QString &path, QString &why);

// Writes a new file whole or not at all: on any failure nothing is left under its name.
bool WriteNewFile(const QString &path, const QByteArray &bytes, QString &why);

// Replaces a plain file (or writes a missing one) whole: the bytes appear at once under its name
// or, on any failure (a full disk, a failed flush), the file there before is kept as it was.
bool WriteWholeFile(const QString &path, const QByteArray &bytes, QString &why);

// Removes the file when it is a plain one; a link, folder or anything else stays.
bool RemovePlainFile(const QString &path);
