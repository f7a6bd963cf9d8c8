/*
 * Reads the user's page text into sorted, merged ranges, and answers which pages those ranges
 * cover in a document of a given length. parse builds the ranges that text, within, pagesWithin
 * and contains then read. An empty range list stands for every page, so parse returns the default
 * selection both for "all" and for any text that merges down to 1 to the end.
 */
#include "pageselection.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

std::optional<int> pageNumber(QStringView digits)
{
    // More than seven digits is already past MaxPage and is refused before toInt, so a long run of
    // digits cannot overflow; 0 fails the lower bound.
    if (digits.isEmpty() || digits.size() > 7)
        return std::nullopt;
    bool ok = false;
    const int n = digits.toInt(&ok);
    return ok && n >= 1 && n <= PageSelection::MaxPage ? std::optional<int>(n) : std::nullopt;
}

} // namespace

std::optional<PageSelection> PageSelection::parse(QStringView text, QString *error)
{
    const auto fail = [&](const QString &why) -> std::optional<PageSelection> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    const QString trimmed = text.trimmed().toString();
    if (trimmed.isEmpty() || trimmed.compare(QLatin1String("all"), Qt::CaseInsensitive) == 0)
        return PageSelection();

    static const QRegularExpression item(QStringLiteral(R"(^\s*(\d*)\s*(-?)\s*(\d*)\s*$)"));
    QList<PageRange> ranges;
    for (const QString &part : trimmed.split(u',')) {
        const QRegularExpressionMatch m = item.match(part);
        const bool dash = m.hasMatch() && !m.captured(2).isEmpty();
        // A part is refused when the pattern fails, when it has no number on either side ("-", or
        // the empty part in "1,,3"), or when two numbers stand with no dash between them, as in "3
        // 4".
        if (!m.hasMatch() || (m.captured(1).isEmpty() && m.captured(3).isEmpty()) || (!dash && m.captured(3).size()))
            return fail(QStringLiteral("not a page or a range of pages: \"%1\"").arg(part.trimmed()));
        const std::optional<int> first = m.captured(1).isEmpty() ? std::optional<int>(1) : pageNumber(m.captured(1));
        // A single page is its own range, and a dash with nothing after it stores 0, the open end:
        // "5-" is {5, 0}.
        const std::optional<int> last = !dash ? first : m.captured(3).isEmpty() ? std::optional<int>(0)
                                                                                 : pageNumber(m.captured(3));
        if (!first || !last)
            return fail(QStringLiteral("pages are numbered from 1 to %1: \"%2\"").arg(MaxPage).arg(part.trimmed()));
        if (*last != 0 && *last < *first)
            return fail(QStringLiteral("a range runs from its lower page to its higher: \"%1\"").arg(part.trimmed()));
        ranges.append({*first, *last});
    }
    // In the document's order, overlapping and touching ranges made one.
    std::sort(ranges.begin(), ranges.end(), [](const PageRange &a, const PageRange &b) { return a.first < b.first; });
    PageSelection selection;
    // For "10-,3-5,4-7", sorting gives 3-5, 4-7, 10-. Because 4 is within 5+1, the first range
    // grows to 3-7. Because 10 is past 8, it stands apart, giving 3-7,10-. Once an open range is
    // kept, every later range lies inside it and is dropped.
    for (const PageRange &range : std::as_const(ranges)) {
        if (!selection.m_ranges.isEmpty()) {
            PageRange &previous = selection.m_ranges.last();
            if (previous.last == 0)
                continue;
            if (range.first <= previous.last + 1) {
                previous.last = range.last == 0 ? 0 : std::max(previous.last, range.last);
                continue;
            }
        }
        selection.m_ranges.append(range);
    }
    // "1-" is every page, said another way.
    if (selection.m_ranges.size() == 1 && selection.m_ranges.front() == PageRange{1, 0})
        return PageSelection();
    return selection;
}

QString PageSelection::text() const
{
    return isAll() ? QStringLiteral("All") : PageRangesText(m_ranges);
}

QList<PageRange> PageSelection::within(int pageCount) const
{
    if (isAll())
        return {PageRange{1, pageCount}};
    if (pageCount <= 0)
        return m_ranges;
    QList<PageRange> inside;
    for (const PageRange &range : m_ranges) {
        // Ranges are sorted, so the first one that starts past the end ends the list; a range
        // crossing the end is cut at it.
        if (range.first > pageCount)
            break;
        inside.append({range.first, range.last == 0 ? pageCount : std::min(range.last, pageCount)});
    }
    return inside;
}

QList<int> PageSelection::pagesWithin(int pageCount) const
{
    QList<int> pages;
    if (pageCount <= 0)
        return pages;
    for (const PageRange &range : within(pageCount))
        for (int page = range.first; page <= range.last; ++page)
            pages.append(page);
    return pages;
}

bool PageSelection::contains(int page) const
{
    return isAll() || std::any_of(m_ranges.begin(), m_ranges.end(), [page](const PageRange &range) {
               return page >= range.first && (range.last == 0 || page <= range.last);
           });
}

QString PageRangesText(const QList<PageRange> &ranges)
{
    QStringList parts;
    for (const PageRange &range : ranges) {
        if (range.last == range.first)
            parts.append(QString::number(range.first));
        else
            parts.append(QStringLiteral("%1-%2").arg(range.first).arg(range.last == 0 ? QString() : QString::number(range.last)));
    }
    return parts.join(u',');
}
