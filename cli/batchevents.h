#pragma once

#include "conversionevents.h"

#include <QStringList>

class Messages;
class ResultReport;
class TerminalProgress;

// What the command line makes of a run's events: a result line per document, the progress line,
// and a note when a document replaced an earlier one's pages.
class BatchEvents : public ConversionEvents
{
public:
    BatchEvents(const QStringList &documents, ResultReport &report, TerminalProgress &progress, Messages &notes,
                bool quiet)
        : m_documents(documents)
        , m_report(report)
        , m_progress(progress)
        , m_notes(notes)
        , m_quiet(quiet)
    {
    }

    void documentStarted(int document) override;
    void documentConverted(int document, int pages, const QStringList &files, bool replacedEarlier,
                           const RenderNotes &notes) override;
    void documentReplaced(int document, int by) override;
    void documentFailed(int document, const DocumentFailure &failure) override;

private:
    const QStringList m_documents;
    ResultReport &m_report;
    TerminalProgress &m_progress;
    Messages &m_notes;
    bool m_quiet;
};
