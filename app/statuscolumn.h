#pragma once

#include "conversionevents.h"

class JobListModel;

// Shows what a run tells of each document in the job list's status column.
class StatusColumn : public ConversionEvents
{
public:
    explicit StatusColumn(JobListModel &jobs)
        : m_jobs(jobs)
    {
    }

    void runStarted(int documents) override;
    void documentStarted(int document) override;
    void pageProgress(int document, int pages, int total) override;
    void documentConverted(int document, int pages, bool replacedEarlier, const RenderNotes &notes) override;
    void documentReplaced(int document, int by) override;
    void documentFailed(int document, const DocumentFailure &failure) override;
    void documentStopped(int document) override;

private:
    JobListModel &m_jobs;
};
