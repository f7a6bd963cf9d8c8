#pragma once

#include "documentfailure.h"
#include "textoutcome.h"

#include <QStringList>

#include <optional>

// A step the run takes for each document it converted, in list order, before it tells the
// document converted (a production places the pages, their text and its record here). A refusal
// is the document's failure: the run counts it, words it and removes what it wrote, as for any other.
class DocumentFinisher
{
public:
    virtual ~DocumentFinisher() = default;

    // `files`: what the run wrote for document `document` (from 1), in page order: its page files
    // or the one multipage file. `text`: its text, when the job asked for it (ConversionJob::text).
    // Empty when finished; otherwise why the document failed.
    virtual std::optional<DocumentFailure> finish(int document, const QStringList &files, const TextOutcome &text) = 0;
};
