/*
 * Names are text on Windows, so no dropped path needs byte-keeping.
 */
#include "filedrop_platform.h"

std::optional<QString> PathNotText(const QUrl &url)
{
    Q_UNUSED(url);
    return std::nullopt;
}
