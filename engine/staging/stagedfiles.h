#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>
#include <QStringList>

// File moves of the renderer. Each throws RuntimeError (naming the path) on failure and never
// leaves a half-written file under the target's name.

// Copies every file and folder of `source` onto `target`, creating it, replacing what is there;
// all but the entries of `source` named in `leaveOut`.
void RefreshFolder(const QString &source, const QString &target, const QStringList &leaveOut = {});

// Copies a file, replacing the target as a whole once the copy is complete.
void CopyFileReplacing(const QString &source, const QString &target);

// Writes the bytes under the name as a whole, replacing what is there as a name.
void WriteFileReplacing(const QByteArray &bytes, const QString &target, QFileDevice::Permissions permissions);

// Moves a file to its target, replacing it; copies and deletes across file systems.
// The target is replaced as a name: a link there is replaced, never written through. A
// read-only file there is the user's "keep this" and is refused.
void MoveFileReplacing(const QString &source, const QString &target);

// Throws RuntimeError when a read-only file (no write permission for anyone) has the name.
void RefuseReadOnlyTarget(const QString &target);
