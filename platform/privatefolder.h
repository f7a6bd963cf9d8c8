#pragma once

#include <QString>
#include <QStringList>

// The user's own temporary folder, where documents are staged and the joiner may be placed.
//
// On POSIX it is "quorvane-<uid>" under the first usable parent of $TMPDIR, $TEMP and /tmp. It is
// used only while it is a real folder (no link), owned by this user, with no access for anyone
// else. Nothing is ever adopted: a folder of that name that fails the check is left alone and a
// fresh folder of an unpredictable name is made beside it instead. A parent that others may write
// to without the sticky bit is passed over, since anyone could swap our folder there.
// On Windows, a folder under %TEMP%.
struct PrivateFolder
{
    QString path;   // absolute, without a trailing separator
    QString notice; // what was refused on the way, with its path; empty when nothing was
    bool unique = false; // made under an unpredictable name for this start alone
};

// Throws RuntimeError (with the path) when no parent gives a private folder.
PrivateFolder OpenPrivateFolder(const QStringList &parents);

// The parents to try, in order: $TMPDIR, $TEMP (made absolute), then /tmp.
QStringList TemporaryParents();

// True while the path is a folder, not a link, owned by this user, with no access for others.
bool IsPrivateFolder(const QString &path);

// Creates a fresh private folder "<prefix>XXXXXX" inside the folder; throws RuntimeError.
QString MakeUniqueFolder(const QString &folder, const QString &prefix);
