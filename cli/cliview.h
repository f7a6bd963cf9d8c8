#pragma once

#include "conversionview.h"
#include "jobentries.h"
#include "progressbar.h"

#include <QStringList>

#include <functional>

// The run's window when there is none: the choices come from the command line, the job list is
// the batch, and each document's status is handed on as it changes.
class CliView : public ConversionView
{
public:
    CliView(const QStringList &documents, bool multipage, const QString &outputFolder, const ImageProfile &profile);

    bool isOptionSelected(int option) const override;
    QString outputFolderText() const override { return m_outputFolder; }
    ImageProfile imageProfile() const override { return m_profile; }
    JobEntries &jobList() override { return m_jobs; }
    ProgressBar &progressBar() override { return m_bar; }
    Pointer pointer() const override { return m_pointer; }
    void setPointer(Pointer pointer) override { m_pointer = pointer; }
    void setApplicationBusy(bool busy) override { Q_UNUSED(busy); }
    void setDocumentStatus(int position, const QString &status) override;

    // Called with the entry (from 1) and its new status.
    void onStatus(std::function<void(int, const QString &)> handler) { m_onStatus = std::move(handler); }

private:
    class Entries : public JobEntries
    {
    public:
        int count() const override { return int(documents.size()); }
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
    bool m_multipage;
    QString m_outputFolder; // empty: beside each source
    ImageProfile m_profile;
    Pointer m_pointer = Pointer::Default;
    std::function<void(int, const QString &)> m_onStatus;
};
