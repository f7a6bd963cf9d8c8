/*
 * Gives Ghostscript's POSIX program name, line ending and null device, and says which folder names
 * it may be given.
 */
#include "ghostscriptcommand.h"

#include <QRegularExpression>

QString GhostscriptCommand::Program(const QString &programFolder)
{
    Q_UNUSED(programFolder);
    return QStringLiteral("gs"); // as the script finds it
}

bool GhostscriptCommand::MayName(const QString &folder)
{
    // A colon, wildcard, percent sign or backslash anywhere refuses the folder.
    return !folder.contains(QRegularExpression(QStringLiteral("[:*?%\\\\]")));
}

QByteArray GhostscriptCommand::LineEnd()
{
    return QByteArrayLiteral("\n");
}

QString GhostscriptCommand::NullOutput()
{
    return QStringLiteral("/dev/null");
}
