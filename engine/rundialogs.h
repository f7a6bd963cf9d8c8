#pragma once

#include "dialogs.h"

// The dialogs a run shows, with a switch for unattended batches: while quiet, the run's messages
// and error reports are noted for the job list instead of waiting for a click.
class RunDialogs : public Dialogs
{
public:
    explicit RunDialogs(Dialogs &shown)
        : m_shown(shown)
    {
    }

    void setQuiet(bool quiet) { m_quiet = quiet; }
    bool isQuiet() const { return m_quiet; }
    // What was noted instead of shown since the last call.
    QStringList takeNoted() { return std::exchange(m_noted, {}); }

    void message(const QString &text) override { m_quiet ? m_noted.append(text) : m_shown.message(text); }
    void errorReport(const QString &text) override { m_quiet ? m_noted.append(text) : m_shown.errorReport(text); }
    bool question(const QString &text) override { return m_shown.question(text); }
    std::optional<QString> inputBox(const QString &prompt, const QString &defaultText) override
    {
        return m_shown.inputBox(prompt, defaultText);
    }
    QStringList openFiles(const QString &title, const QString &filter) override { return m_shown.openFiles(title, filter); }
    QString browseForFolder(const QString &title, const QString &startFolder) override
    {
        return m_shown.browseForFolder(title, startFolder);
    }

private:
    Dialogs &m_shown;
    bool m_quiet = false;
    QStringList m_noted;
};
