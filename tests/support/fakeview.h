#pragma once

#include "conversionevents.h"
#include "conversionjob.h"
#include "conversionview.h"
#include "jobentries.h"
#include "numberedstamp.h"
#include "progressbar.h"
#include "statustext.h"

#include <QDebug>
#include <QList>
#include <QMap>
#include <QPair>
#include <QStringList>

#include <array>
#include <functional>

class FakeJobList : public JobEntries
{
public:
    int count() const override { return int(entries.size()); }
    QString text(int position) const override { return entries.value(position - 1); }
    QStringList entries;
};

// Remembers every value and text the bar was given.
class FakeBar : public ProgressBar
{
public:
    int value() const override { return m_value; }
    void setValue(int value) override
    {
        m_value = value;
        values.append(value);
    }
    QString text() const override { return m_text; }
    void setText(const QString &text) override
    {
        m_text = text;
        texts.append(text);
    }
    QList<int> values;
    QStringList texts;

private:
    int m_value = 0;
    QString m_text = QStringLiteral("Progress Bar");
};

// The window as the engine sees it, with the designed choices (Ghostscript, one file per page,
// results into the folder of outputFolder), building the job from them as the window does, and
// hearing the run's events: each is kept as a line, and worded into the status column as the
// window words it.
class FakeView : public ConversionView, public ConversionEvents
{
public:
    JobEntries &jobList() override { return jobs; }
    ProgressBar &progressBar() override { return bar; }
    Pointer pointer() const override { return m_pointer; }
    void setPointer(Pointer pointer) override
    {
        m_pointer = pointer;
        pointers.append(pointer);
    }
    void setApplicationBusy(bool busy) override { applicationBusy = busy; }
    void setConverting(bool on) override { converting = on; }
    void handlePendingEvents() override
    {
        ++passes;
        if (onPass)
            onPass(passes);
        ConversionView::handlePendingEvents();
    }

    // ConversionEvents
    void runStarted(int documents) override
    {
        log(QStringLiteral("started %1").arg(documents));
        for (int i = 1; i <= documents; ++i)
            setStatus(i, StatusText::waiting());
    }
    void documentStarted(int document) override
    {
        log(QStringLiteral("%1 converting").arg(document));
        setStatus(document, StatusText::converting());
    }
    void pageProgress(int document, int pages, int total) override
    {
        setStatus(document, StatusText::converting(pages, total));
    }
    void documentConverted(int document, int pages, const QStringList &files, bool replaced, const RenderNotes &notes) override
    {
        log(QStringLiteral("%1 converted %2%3").arg(document).arg(pages).arg(replaced ? " replaced" : ""));
        written[document] = files;
        setStatus(document, StatusText::converted(pages, replaced, notes));
    }
    void documentReplaced(int document, int by) override
    {
        log(QStringLiteral("%1 replaced by %2").arg(document).arg(by));
        setStatus(document, StatusText::replaced());
    }
    void documentFailed(int document, const DocumentFailure &failure) override
    {
        log(QStringLiteral("%1 failed %2").arg(document).arg(int(failure.reason)));
        // The renderer's own words go to the test's output, so a failure seen once can be read.
        qInfo().noquote() << "document" << document << "failed:" << failure.words << "-" << failure.said.trimmed();
        failures[document] = failure;
        setStatus(document, StatusText::failed(failure));
    }
    void documentStopped(int document) override
    {
        log(QStringLiteral("%1 stopped").arg(document));
        setStatus(document, StatusText::stopped());
    }
    void runFinished(const RunSummary &s) override
    {
        summary = s;
        log(QStringLiteral("finished %1 %2 %3").arg(s.converted).arg(s.failed).arg(s.stoppedAt));
    }

    // The job the window would build from these choices.
    ConversionJob job() const
    {
        ConversionJob job;
        job.documents = jobs.entries;
        job.method = options[0] ? ConversionJob::Method::Acrobat
                                : (options[1] ? ConversionJob::Method::Ghostscript : ConversionJob::Method::None);
        job.multipage = options[3];
        job.destination = options[4] ? ConversionJob::Destination::Folder
                                     : (options[5] ? ConversionJob::Destination::BesideSource
                                                   : ConversionJob::Destination::None);
        job.outputFolder = outputFolder;
        job.profile = profile;
        job.renderers = renderers;
        job.dontStopForFailures = dontStopForFailures;
        job.keepPartialDocuments = keepPartialDocuments;
        job.timeLimitMinutes = timeLimitMinutes;
        job.pages = pages;
        job.stamp = stamp.value();
        return job;
    }

    // Selects option `option` (1 to 6) and clears its partner, as a click does.
    void select(int option)
    {
        const int partner = option % 2 ? option + 1 : option - 1;
        options[option - 1] = true;
        options[partner - 1] = false;
    }

    // Option1 Acrobat, Option2 Ghostscript, Option3 one file per page, Option4 multipage,
    // Option5 output folder, Option6 beside the source.
    std::array<bool, 6> options{false, true, true, false, true, false};
    QString outputFolder;
    ImageProfile profile;
    PageSelection pages;
    NumberedStamp stamp; // a production's, which the front end sets
    NumberingOf numbering{stamp}; // its numbers, handed to the run beside the job
    int renderers = DefaultRenderers();
    bool dontStopForFailures = false;
    bool keepPartialDocuments = false;
    double timeLimitMinutes = 0;

    FakeJobList jobs;
    FakeBar bar;
    QList<Pointer> pointers;
    bool applicationBusy = false;
    bool converting = false;
    QMap<int, QString> statuses; // the last status of each entry
    QMap<int, QStringList> statusHistory; // every status of each entry, in order
    std::function<void(int, const QString &)> onStatus; // told of each status as it is set
    QStringList events; // "1 converting", "1 converted 3", "2 failed <reason>", "2 stopped", ...
    QMap<int, DocumentFailure> failures;
    QMap<int, QStringList> written; // the files each converted document was told with
    RunSummary summary;
    int passes = 0; // the run's passes through the window's pending events
    std::function<void(int pass)> onPass; // told at each pass, before the events are handled

private:
    void log(const QString &line) { events.append(line); }
    void setStatus(int position, const QString &status)
    {
        statuses[position] = status;
        statusHistory[position].append(status);
        if (onStatus)
            onStatus(position, status);
    }

    Pointer m_pointer = Pointer::Default;
};
