/*
 * Turns a run's events, whose document numbers are 1-based indexes into the run's list, into
 * report lines and progress. Only a converted or failed document advances the progress line; a
 * replacement is reported alone. documentStarted reads with value(), so a number out of range
 * shows an empty name, while the others use at().
 */
#include "batchevents.h"

#include "dialogs.h"
#include "pathnames.h"
#include "resultreport.h"
#include "terminalprogress.h"

void BatchEvents::documentStarted(int document)
{
    m_progress.documentStarted(GetFileName(m_documents.value(document - 1)));
}

void BatchEvents::documentConverted(int document, int pages, const QStringList &, bool replacedEarlier,
                                    const RenderNotes &notes)
{
    const QString &path = m_documents.at(document - 1);
    m_report.converted(path, pages, notes);
    if (replacedEarlier && !m_quiet)
        m_notes.message(path + QStringLiteral(": replaced an earlier document's pages of the same name"));
    m_progress.documentFinished();
}

void BatchEvents::documentReplaced(int document, int by)
{
    m_report.replaced(m_documents.at(document - 1), m_documents.at(by - 1));
}

void BatchEvents::documentFailed(int document, const DocumentFailure &failure)
{
    m_report.failed(m_documents.at(document - 1), failure.words);
    m_progress.documentFinished();
}
