#pragma once

#include <QStringList>

// The program once its application object stands: `arguments` without the program's name, as
// the platform's main() took them. Returns the exit status.
int ConvertMain(const QStringList &arguments);
