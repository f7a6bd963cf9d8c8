#pragma once

#include "conversionview.h"
#include "jobentries.h"
#include "progressbar.h"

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

// The window as the engine sees it, with the designed choices: Ghostscript, one file per page,
// results into the folder of outputFolder.
class FakeView : public ConversionView
{
public:
    bool isOptionSelected(int option) const override { return options.at(option - 1); }
    QString outputFolderText() const override { return outputFolder; }
    ImageProfile imageProfile() const override { return profile; }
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
    void setDocumentStatus(int position, const QString &status) override
    {
        statuses[position] = status;
        statusHistory[position].append(status);
        if (onStatus)
            onStatus(position, status);
    }

    void select(int option)
    {
        const int partner = option % 2 ? option + 1 : option - 1;
        options[option - 1] = true;
        options[partner - 1] = false;
    }

    std::array<bool, 6> options{false, true, true, false, true, false};
    QString outputFolder;
    ImageProfile profile;
    FakeJobList jobs;
    FakeBar bar;
    QList<Pointer> pointers;
    bool applicationBusy = false;
    bool converting = false;
    QMap<int, QString> statuses; // the last status of each entry
    QMap<int, QStringList> statusHistory; // every status of each entry, in order
    std::function<void(int, const QString &)> onStatus; // told of each status as it is set

private:
    Pointer m_pointer = Pointer::Default;
};
