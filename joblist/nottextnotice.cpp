#include "nottextnotice.h"

#include "dialogs.h"
#include "namebytes.h"

#include <algorithm>

namespace {

// Enough to find them; a whole tree of such names would not fit on the screen.
constexpr qsizetype ShownPaths = 10;

} // namespace

void TellFilesNotText(Messages &messages, const QStringList &paths)
{
    if (paths.isEmpty())
        return;
    QString text = QStringLiteral("%1 file(s) were not added: their names are not valid UTF-8. "
                                  "Rename them to convert them.\r")
                       .arg(paths.size());
    for (const QString &path : paths.first(std::min(paths.size(), ShownPaths)))
        text += u'\r' + VisibleName(path);
    if (paths.size() > ShownPaths)
        text += QStringLiteral("\r... and %1 more").arg(paths.size() - ShownPaths);
    messages.message(text);
}
