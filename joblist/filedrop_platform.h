#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// A dropped file's path whose name is not UTF-8, kept as text that holds its bytes (the URL keeps
// them percent-encoded; toLocalFile would lose them); nothing for any other, and always nothing
// where names are text (Windows).
std::optional<QString> PathNotText(const QUrl &url);
