#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

// File names here are bytes and the program's paths are text. A name that is not valid UTF-8 is
// carried as text that keeps its bytes: each byte outside valid UTF-8 becomes one lone low
// surrogate, U+DC80 to U+DCFF (valid UTF-8 never decodes to a lone surrogate, so no other name
// reads as one). Such a path can be listed, looked at and reported, never converted: the engine
// makes its paths into bytes with QFile::encodeName, which would give other bytes, maybe the name
// of another file. On Windows names are UTF-16 and these are QFile's own.

// The text of a name or path as the file system holds it.
QString NameFromBytes(const QByteArray &bytes);
// The bytes of a path, also of one that holds bytes that are not UTF-8.
QByteArray NameBytes(const QString &path);
// True when the path holds a byte that is not UTF-8: a path to report, not to convert.
bool HasStrayBytes(QStringView path);

// The text shown for a path or a reason: control characters and bytes that are not UTF-8 written
// as \xHH, so that a name can neither break a line nor pass for another name.
QString VisibleName(const QString &text);

// True for a folder, also one whose path holds bytes that are not UTF-8.
bool IsFolderPath(const QString &path);

// The working folder, also when its path is not UTF-8.
QString CurrentFolderPath();
