#include "desktopfolder.h"

#include "pathnames.h"
#include "runtimeerror.h"

#include <QDir>
#include <QStandardPaths>

QString GetDesktopFolder()
{
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (desktop.isEmpty()) // the runtime fails cutting a path it did not get
        throw RuntimeError(5, QStringLiteral("Invalid procedure call or argument"));
    return WithTrailingSeparator(QDir::toNativeSeparators(desktop));
}
