#pragma once

#include "rendernotes.h"

#include <QString>

struct DocumentFailure;

// The status column's words for what became of a document: "Waiting", "Converting 12 of 120",
// "Done, 3 pages", "Failed: damaged PDF", "Stopped".
namespace StatusText {

QString waiting();
QString converting();
// Pages begun of `total` (0: the file does not say how many it has).
QString converting(int pages, int total);
QString converted(int pages, bool replacedEarlier, const RenderNotes &notes = {});
QString replaced();
QString failed(const DocumentFailure &failure);
// Failed in these words: before the run (a resumed production's document that failed then).
QString failed(const QString &words);
QString stopped();
// A production resumed: the document was placed before and keeps the numbers it took.
QString alreadyProduced();

} // namespace StatusText
