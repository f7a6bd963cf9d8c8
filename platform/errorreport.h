#pragma once

#include <QString>
#include <QStringList>

// The address every error report asks the user to write to.
inline constexpr char16_t SupportAddress[] = u"support@quorvane.example";

// The text of the standard error report: the description, the operation's location and the step
// that failed, the request for a screenshot, then any extra lines of the operation.
QString ErrorReportText(const QString &description, const QString &location, int step,
                        const QStringList &extraLines = {});
