#pragma once

#include <QCursor>
#include <QString>

#include <optional>

// Reads a pointer image from a cursor file (.cur, with the hot spot it names) or an icon file
// (.ico, hot spot in the middle). Nothing when the file is missing or holds no readable image.
std::optional<QCursor> LoadCursorFile(const QString &path);
