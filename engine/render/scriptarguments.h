#pragma once

#include <QString>
#include <QStringList>

struct ImageProfile;

// What the rendering script is told for one render: the image (see ImageProfile::scriptArguments),
// the pages (FIRST and LAST, "-" for the start and the end), whether it reads a password on its
// standard input ("password") and whether it runs the page stamp written beside the document
// ("stamp"). Each group only when something after it or itself is not the default, so a script a
// site edited long ago sees what it always saw; before "password" or "stamp" everything is
// spelled out, so that they stand where the script expects them.
QStringList ScriptArguments(const ImageProfile &profile, const QString &first = QStringLiteral("-"),
                            const QString &last = QStringLiteral("-"), bool password = false, bool stamp = false);
