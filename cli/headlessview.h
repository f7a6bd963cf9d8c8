/*
 * Stands in for the conversion window in a run without one. The documents given at construction
 * form the job list. The progress bar and the pointer only keep the last value set, so the
 * conversion code can read back what it wrote.
 */
#pragma once

#include "conversionview.h"
#include "jobentries.h"
#include "progressbar.h"

#include <QStringList>

// The run's window when there is none: the job list is the batch, and the bar and pointer are
// kept but never drawn.
class HeadlessView : public ConversionView
{
public:
    explicit HeadlessView(QStringList documents) { m_jobs.documents = std::move(documents); }

    JobEntries &jobList() override { return m_jobs; }
    ProgressBar &progressBar() override { return m_bar; }
    Pointer pointer() const override { return m_pointer; }
    void setPointer(Pointer pointer) override { m_pointer = pointer; }
    void setApplicationBusy(bool busy) override { Q_UNUSED(busy); }

private:
    class Entries : public JobEntries
    {
    public:
        int count() const override { return int(documents.size()); }
        // Positions count from 1; QStringList::value gives an empty string for a position outside
        // the list, such as 0.
        QString text(int position) const override { return documents.value(position - 1); }
        QStringList documents;
    };

    class Bar : public ProgressBar
    {
    public:
        int value() const override { return m_value; }
        void setValue(int value) override { m_value = value; }
        QString text() const override { return m_text; }
        void setText(const QString &text) override { m_text = text; }

    private:
        int m_value = 0;
        QString m_text;
    };

    Entries m_jobs;
    Bar m_bar;
    Pointer m_pointer = Pointer::Default;
};
