#pragma once

#include <QString>

// File moves of the renderer. Each throws RuntimeError on failure and never leaves a half-written
// file under the target's name.

// Copies every file and folder of `source` onto `target`, creating it, replacing what is there.
void RefreshFolder(const QString &source, const QString &target);

// Copies a file, replacing the target as a whole once the copy is complete.
void CopyFileReplacing(const QString &source, const QString &target);

// Moves a file to its target, replacing it; copies and deletes across file systems.
void MoveFileReplacing(const QString &source, const QString &target);
