#pragma once

#include <QString>

class QWidget;

// The folder-browsing dialog, modal to owner, titled title, opened with the start folder selected
// (an empty or missing start folder leaves the dialog's own first place). Only file-system
// folders can be chosen. Returns the chosen folder without a trailing separator (a root keeps
// its own, "/" or "C:\"), or "" when the user cancelled.
QString BrowseForFolder(QWidget *owner, const QString &title, const QString &start);
