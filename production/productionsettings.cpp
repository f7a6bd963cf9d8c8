#include "productionsettings.h"

#include <QList>
#include <QStringList>

#include <utility>

namespace {

const QList<std::pair<PageStamp::Corner, QString>> &corners()
{
    static const QList<std::pair<PageStamp::Corner, QString>> list{
        {PageStamp::Corner::BottomRight, QStringLiteral("bottom-right")},
        {PageStamp::Corner::BottomLeft, QStringLiteral("bottom-left")},
        {PageStamp::Corner::TopRight, QStringLiteral("top-right")},
        {PageStamp::Corner::TopLeft, QStringLiteral("top-left")},
    };
    return list;
}

} // namespace

QString ProductionSettings::prefixProblem(const QString &prefix)
{
    // The stamp's own rule, and not beginning with - or _, which some tools would read as an
    // option or a hidden name.
    const bool plain = !prefix.isEmpty() && prefix[0] != u'-' && prefix[0] != u'_' && PageStamp::isValidPrefix(prefix);
    if (!plain)
        return QStringLiteral("the prefix must be letters, digits, - and _ (up to %1), such as ABC").arg(MaxPrefixLength);
    // DATA/NUL.dat would be a device on Windows: refused everywhere, so that a production made
    // here can be copied there.
    if (isDeviceName(prefix))
        return QStringLiteral("the prefix %1 is a device's name on Windows and cannot name a file").arg(prefix);
    return {};
}

bool ProductionSettings::isDeviceName(const QString &name)
{
    // What comes before the first dot (and trailing blanks) is what Windows takes for a device.
    const QString stem = name.section(u'.', 0, 0).trimmed().toUpper();
    static const QStringList plain{QStringLiteral("CON"), QStringLiteral("PRN"), QStringLiteral("AUX"), QStringLiteral("NUL"),
                                   QStringLiteral("CONIN$"), QStringLiteral("CONOUT$")};
    if (plain.contains(stem))
        return true;
    return stem.size() == 4 && (stem.startsWith(QStringLiteral("COM")) || stem.startsWith(QStringLiteral("LPT")))
        && stem[3] >= u'0' && stem[3] <= u'9';
}

QString ProductionSettings::stampTextProblem(const QString &text)
{
    if (text.size() > PageStamp::MaxTextLength)
        return QStringLiteral("the stamp's text is longer than %1 characters").arg(PageStamp::MaxTextLength);
    if (!PageStamp::isValidText(text))
        return QStringLiteral("the stamp's text can hold letters of Western European languages, digits and punctuation only");
    return {};
}

QString ProductionSettings::numbersProblem(const ProductionNumbers &numbers)
{
    if (numbers.digits < 1 || numbers.digits > MaxDigits)
        return QStringLiteral("the production number has 1 to %1 digits").arg(MaxDigits);
    if (numbers.start < 0 || QString::number(numbers.start).size() > numbers.digits)
        return QStringLiteral("the first number %1 has more than the %2 digits of the production number")
            .arg(numbers.start)
            .arg(numbers.digits);
    // COM with one digit names its pages COM1.tif, ... COM9.tif: devices on Windows.
    if (numbers.digits == 1 && isDeviceName(numbers.prefix + u'1'))
        return QStringLiteral("numbers of one digit after %1 would name devices on Windows; give more digits").arg(numbers.prefix);
    return {};
}

PageStamp ProductionSettings::pageStamp() const
{
    PageStamp value;
    value.prefix = numbers.prefix;
    value.digits = numbers.digits;
    value.text = stampText;
    value.corner = corner;
    value.on = stamp;
    return value;
}

QString ProductionSettings::cornerKey(PageStamp::Corner corner)
{
    for (const auto &[c, key] : corners()) {
        if (c == corner)
            return key;
    }
    return {};
}

std::optional<PageStamp::Corner> ProductionSettings::cornerOfKey(const QString &key)
{
    for (const auto &[c, k] : corners()) {
        if (k == key)
            return c;
    }
    return std::nullopt;
}
