#include "rendererscript.h"

#include "childprocess.h"
#include "pathnames.h"
#include "rendererscript_platform.h"

#include <QDir>

#include <windows.h>

static QString SystemCommandInterpreter()
{
    wchar_t folder[MAX_PATH];
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return QStringLiteral("cmd.exe");
    return QString::fromWCharArray(folder, int(length)) + QStringLiteral("\\cmd.exe");
}

QString RendererScriptName()
{
    return QStringLiteral("pdf2tiff2.bat");
}

std::unique_ptr<ChildProcess> NewRendererScriptProcess(const QString &documentFolder, const QString &programFolder,
                                                       const QStringList &arguments, QProcessEnvironment &environment)
{
    // By its bare name from its own folder: cmd reads a full path's & ^ ( ) (which %TEMP% may hold)
    // as its own syntax. The system's cmd, without AutoRun commands.
    auto process = std::make_unique<ChildProcess>(SystemCommandInterpreter(),
                                                  QStringList{QStringLiteral("/d"), QStringLiteral("/c"), RendererScriptName()} + arguments,
                                                  documentFolder, 0);
    // The program's own ps\ folder, where the script looks for a Ghostscript shipped with it.
    environment.insert(QStringLiteral("QUORVANE_PS"),
                       QDir::toNativeSeparators(JoinPath(programFolder, QStringLiteral("ps"))));
    return process;
}
