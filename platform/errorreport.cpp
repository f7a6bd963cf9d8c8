/*
 * Builds the error report's text: the description, then the location and the step number, then the
 * request for a screenshot, then each extra line after a line break.
 */
#include "errorreport.h"

QString ErrorReportText(const QString &description, const QString &location, int step,
                        const QStringList &extraLines)
{
    // The step number is shown as the line number in the report's wording.
    QString text = description + QStringLiteral("\r\nin ") + location + QStringLiteral(" at line ")
                   + QString::number(step) + QStringLiteral("\r\rPlease email screenshot of this message to ")
                   + QString::fromUtf16(SupportAddress);
    for (const QString &line : extraLines)
        text += QStringLiteral("\r\n") + line;
    return text;
}
