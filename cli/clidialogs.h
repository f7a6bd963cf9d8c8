#pragma once

#include "dialogs.h"

#include <functional>

// The run's dialogs without a window: nothing ever waits for an answer. Messages and error
// reports go to standard error (the run's closing "Done." is left out: the lines say it), and
// every question is answered No.
class CliDialogs : public Dialogs
{
public:
    explicit CliDialogs(bool quiet)
        : m_quiet(quiet)
    {
    }

    void message(const QString &text) override;
    bool question(const QString &text) override;
    void errorReport(const QString &text) override;
    std::optional<QString> inputBox(const QString &prompt, const QString &defaultText) override;
    QStringList openFiles(const QString &title, const QString &filter) override;
    QString browseForFolder(const QString &title, const QString &startFolder) override;

    // Before anything is written to standard error (a progress line to clear first).
    void setBeforeWriting(std::function<void()> clear) { m_beforeWriting = std::move(clear); }

private:
    void write(const QString &text);

    bool m_quiet;
    std::function<void()> m_beforeWriting;
};
