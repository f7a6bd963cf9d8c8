#pragma once

#include "conversionevents.h"

#include <QList>

class JobListModel;

// Shows what a run tells of each document in the job list's status column.
class StatusColumn : public ConversionEvents
{
public:
    explicit StatusColumn(JobListModel &jobs)
        : m_jobs(jobs)
    {
    }

    // The list row of each of the job's documents, when the job holds only some of the list
    // (a resumed production leaves out what it finished); empty: document i is row i.
    void setRows(QList<int> rows) { m_rows = std::move(rows); }

    void runStarted(int documents) override;
    void documentStarted(int document) override;
    void pageProgress(int document, int pages, int total) override;
    void documentConverted(int document, int pages, const QStringList &files, bool replacedEarlier,
                           const RenderNotes &notes) override;
    void documentReplaced(int document, int by) override;
    void documentFailed(int document, const DocumentFailure &failure) override;
    void documentStopped(int document) override;

private:
    int row(int document) const { return m_rows.isEmpty() ? document : m_rows.value(document - 1); }

    JobListModel &m_jobs;
    QList<int> m_rows;
};
