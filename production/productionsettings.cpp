#include "productionsettings.h"

#include <QList>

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
    return plain ? QString()
                 : QStringLiteral("the prefix must be letters, digits, - and _ (up to %1), such as ABC").arg(MaxPrefixLength);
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
