#pragma once

#include <optional>

#include <QtGlobal>

// Where a stamped run's numbers come from (a production): handed to the run beside the job, so
// the job stays a plain value.
class StampNumbering
{
public:
    virtual ~StampNumbering() = default;

    // The number of document `document`'s first page (documents count from 1), later pages
    // counting on. Empty while it cannot be known yet (an earlier document is still rendering
    // and its page count is not known): the document is then not begun ahead of its turn. In its
    // turn, with every earlier document told, it always answers; a document begun ahead under a
    // number that is no longer its own is rendered again.
    virtual std::optional<qint64> firstNumber(int document) = 0;
};
