#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

// Pages of a document by their own numbers, from 1; `last` 0 runs to the document's end.
struct PageRange
{
    int first = 1;
    int last = 0;

    bool operator==(const PageRange &) const = default;
};

// The pages the user asked for: "1-3,7,10-", or all of them. Kept in the document's order with
// overlaps merged, so that a renderer can take it as it stands and a page is rendered once.
class PageSelection
{
public:
    PageSelection() = default; // every page

    // "All" (or nothing) is every page; otherwise pages and ranges between commas: 7, 1-3, 10-
    // (to the end), -3 (from the start). Nothing on a mistake, with the words to say why.
    static std::optional<PageSelection> parse(QStringView text, QString *error = nullptr);

    bool isAll() const { return m_ranges.isEmpty(); }
    // As parse() reads it back: "All", or the merged ranges "1-3,7,10-".
    QString text() const;
    QList<PageRange> ranges() const { return m_ranges; }
    // The ranges inside a document of `pageCount` pages, every end closed; with 0 (the count is
    // not known) they are left as asked, open ends open.
    QList<PageRange> within(int pageCount) const;
    // The page numbers inside a document of `pageCount` pages, in order.
    QList<int> pagesWithin(int pageCount) const;
    bool contains(int page) const;

    bool operator==(const PageSelection &) const = default;

    static constexpr int MaxPage = 9999999;

private:
    QList<PageRange> m_ranges;
};

// Ranges written the way they were read: "1-3,7,10-".
QString PageRangesText(const QList<PageRange> &ranges);
