#pragma once

#include "dialogs.h"

#include <functional>

// The run's dialogs without a window: nothing waits for an answer but a password typed on a
// terminal. Messages and error reports go to standard error (the run's closing message is left
// out: the summary says it), and every question is answered No. A locked document is given the
// password file's password, or else, where standard input is a terminal, the one typed there.
class CliDialogs : public Dialogs
{
public:
    explicit CliDialogs(bool quiet)
        : m_quiet(quiet)
    {
    }

    void message(const QString &text) override;
    void runEnded(const QString &text) override;
    bool question(const QString &text) override;
    void errorReport(const QString &text) override;
    std::optional<QString> inputBox(const QString &prompt, const QString &defaultText) override;
    QStringList openFiles(const QString &title, const QString &filter) override;
    QString browseForFolder(const QString &title, const QString &startFolder) override;
    std::optional<Password> password(const QString &document, bool unattended) override;

    // The password tried on every locked document (--password-file): no prompt then.
    void setPassword(std::optional<Password> password) { m_password = std::move(password); }

    // Before anything is written to standard error (a progress line to clear first).
    void setBeforeWriting(std::function<void()> clear) { m_beforeWriting = std::move(clear); }

private:
    void write(const QString &text);

    bool m_quiet;
    std::function<void()> m_beforeWriting;
    std::optional<Password> m_password;
};
