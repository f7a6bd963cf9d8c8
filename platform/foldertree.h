#pragma once

#include <QString>

// Removes a folder and everything in it without following links; never fails.
void RemoveFolderTree(const QString &folder);
