#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <memory>

class ChildProcess;

// What rendererscript.cpp needs of the platform: rendererscript_posix.cpp and
// rendererscript_win.cpp each define it.

// The renderer script of the document folder, not started yet: how the platform runs a script,
// and what the platform adds to its environment.
std::unique_ptr<ChildProcess> NewRendererScriptProcess(const QString &documentFolder, const QString &programFolder,
                                                       const QStringList &arguments, QProcessEnvironment &environment);
