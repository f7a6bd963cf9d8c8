#pragma once

#include <QString>

struct ConversionJob;

// True when the job would only write again what is already there: the document's multipage file,
// or a page file for every page asked for that its page tree counts, each newer than the PDF. A document whose
// page count cannot be read, or with any output missing or older, is not up to date.
bool IsUpToDate(const ConversionJob &job, const QString &pdf);
