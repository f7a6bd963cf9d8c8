/*
 * Supplies the POSIX side of the platform hook: the script's file name, and a process that runs it
 * through /bin/sh in the document folder.
 */
#include "rendererscript.h"

#include "childprocess.h"
#include "pathnames.h"
#include "rendererscript_platform.h"

QString RendererScriptName()
{
    return QStringLiteral("pdf2tiff2.sh");
}

std::unique_ptr<ChildProcess> NewRendererScriptProcess(const QString &documentFolder, const QString &programFolder,
                                                       const QStringList &arguments, QProcessEnvironment &environment)
{
    // Neither is needed here: the script lies in the document folder, and nothing is added to the
    // environment.
    Q_UNUSED(programFolder);
    Q_UNUSED(environment);
    const QString script = JoinPath(documentFolder, RendererScriptName());
    // An absolute path: never read as an option of the shell.
    auto process = std::make_unique<ChildProcess>(QStringLiteral("/bin/sh"), QStringList{script} + arguments,
                                                  documentFolder, 0);
    return process;
}
