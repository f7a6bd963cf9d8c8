/*
 * Returns the program's folder with Qt's "/" turned into native separators.
 */
#include "programfolder.h"

#include <QCoreApplication>
#include <QDir>

QString ProgramFolder()
{
    return QDir::toNativeSeparators(QCoreApplication::applicationDirPath());
}
