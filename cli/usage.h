#pragma once

#include <QString>

// The command line's documentation, written once: `--help` prints it as text and the build turns
// the same table into the manual page.
QString UsageText();
QString ManualPage(const QString &version);
