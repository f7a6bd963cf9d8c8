/*
 * Converts truth values to and from the texts that the settings store keeps.
 */
#include "truthtext.h"

#include "runtimeerror.h"

#include <QLocale>

#include <cmath>

QString TruthText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

bool TextToTruth(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (trimmed.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    bool isNumber = false;
    // The C locale makes "0.5" a number whatever the user's locale, while "0,5" is not; "  0.0 "
    // reads false and "2" true.
    const double number = QLocale::c().toDouble(trimmed, &isNumber);
    if (!isNumber || !std::isfinite(number)) // "inf" and "nan" are no numbers to the runtime
        throw RuntimeError(RuntimeError::TypeMismatch);
    return number != 0;
}
