#include "ghostscriptcommand.h"

#include "pathnames.h"

#include <QFileInfo>
#include <QRegularExpression>

QString GhostscriptCommand::Program(const QString &programFolder)
{
    // Only the one shipped beside the script: a site that took it away has the script find its
    // own (registered, or on PATH), and that one is not known to take commands as ours does.
    const QString shipped = JoinPath(JoinPath(programFolder, QStringLiteral("ps")), QStringLiteral("gswin64c.exe"));
    return QFileInfo(shipped).isFile() ? shipped : QString();
}

bool GhostscriptCommand::MayName(const QString &folder)
{
    // A drive's colon and either separator are plain there; ';' separates the list, and a colon
    // anywhere else names no folder at all.
    const QString rest = folder.size() > 1 && folder.at(1) == u':' ? folder.mid(2) : folder;
    if (rest.contains(QRegularExpression(QStringLiteral("[:;*?%]"))))
        return false;
    // It takes its command line in the ANSI code page: a name that code page cannot hold as it
    // is would reach its permissions as another name, or, best fitted, with a wildcard in it.
    return QString::fromLocal8Bit(folder.toLocal8Bit()) == folder;
}

QByteArray GhostscriptCommand::LineEnd()
{
    return QByteArrayLiteral("\r\n"); // its C runtime ends each line it writes with a carriage return
}

QString GhostscriptCommand::NullOutput()
{
    return QStringLiteral("nul");
}
