#pragma once

#include "dialogs.h"

#include <QStringList>

#include <utility>

// The messages a run shows, with a switch for unattended batches: while quiet, the run's messages
// and error reports are noted for the document's failure instead of waiting for a click.
class RunDialogs : public Messages
{
public:
    explicit RunDialogs(Messages &shown)
        : m_shown(shown)
    {
    }

    void setQuiet(bool quiet) { m_quiet = quiet; }
    bool isQuiet() const { return m_quiet; }
    // What was noted instead of shown since the last call.
    QStringList takeNoted() { return std::exchange(m_noted, {}); }

    void message(const QString &text) override
    {
        if (m_quiet)
            m_noted.append(text);
        else
            m_shown.message(text);
    }
    void runEnded(const QString &text) override
    {
        if (m_quiet)
            m_noted.append(text);
        else
            m_shown.runEnded(text);
    }
    void errorReport(const QString &text) override
    {
        if (m_quiet)
            m_noted.append(text);
        else
            m_shown.errorReport(text);
    }
    // A quiet run is unattended: the front end decides whether it still asks.
    std::optional<Password> password(const QString &document, bool unattended) override
    {
        return m_shown.password(document, unattended || m_quiet);
    }

private:
    Messages &m_shown;
    bool m_quiet = false;
    QStringList m_noted;
};
