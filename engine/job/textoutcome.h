#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// What reading a converted document's text came to (ConversionJob::text): its pages in order, a
// form feed between them, lines ending CR LF; or nothing, with why. A document of scanned pages
// gives little or no text, which is its text too. Nothing and no reason: the job asked for none.
struct TextOutcome
{
    std::optional<QByteArray> text;
    QString why;
};
