/*
 * Writes a status text into the job list for each event a run reports. row() maps a document
 * number, counted from 1, to its list row: with rows {2, 5, 6} set, document 2 goes to row 5.
 */
#include "statuscolumn.h"

#include "joblistmodel.h"
#include "statustext.h"

void StatusColumn::runStarted(int documents)
{
    // Documents are numbered from 1, so the loop runs from 1 through the count.
    for (int i = 1; i <= documents; ++i)
        m_jobs.setStatus(row(i), StatusText::waiting());
}

void StatusColumn::documentStarted(int document)
{
    m_jobs.setStatus(row(document), StatusText::converting());
}

void StatusColumn::pageProgress(int document, int pages, int total)
{
    m_jobs.setStatus(row(document), StatusText::converting(pages, total));
}

// The written file names play no part in the status.
void StatusColumn::documentConverted(int document, int pages, const QStringList &, bool replacedEarlier,
                                     const RenderNotes &notes)
{
    m_jobs.setStatus(row(document), StatusText::converted(pages, replacedEarlier, notes));
}

void StatusColumn::documentReplaced(int document, int by)
{
    // The text does not say which document replaced this one.
    Q_UNUSED(by);
    m_jobs.setStatus(row(document), StatusText::replaced());
}

void StatusColumn::documentFailed(int document, const DocumentFailure &failure)
{
    m_jobs.setStatus(row(document), StatusText::failed(failure));
}

void StatusColumn::documentStopped(int document)
{
    m_jobs.setStatus(row(document), StatusText::stopped());
}
