#pragma once

#include "password.h"

#include <QString>
#include <QStringList>

#include <optional>

// The boxes a long operation such as a conversion run shows: those that only tell, and the one
// question it asks (a locked document's password).
class Messages
{
public:
    virtual ~Messages() = default;

    // The program's own message: one OK button, no icon, the application title.
    virtual void message(const QString &text) = 0;
    // The run's closing message ("Done.", "Stopped. ..."): a message, unless the front end tells
    // the run's end its own way.
    virtual void runEnded(const QString &text) { message(text); }
    // The standard error report: "Application Error", warning icon, OK.
    virtual void errorReport(const QString &text) = 0;
    // The password of `document`, which opens only with one: the window's masked box, the
    // command line's password file or a prompt on its terminal. Nothing when cancelled or when
    // nobody is there to ask. `unattended`: the run was told not to stop for failures; the window
    // then asks nothing, while the command line, all of whose batches are such, still asks the
    // terminal it was started from.
    virtual std::optional<Password> password(const QString &document, bool unattended)
    {
        Q_UNUSED(document);
        Q_UNUSED(unattended);
        return std::nullopt;
    }
};

// Every modal dialog the program shows goes through here, so tests can answer them.
class Dialogs : public Messages
{
public:
    // A Yes/No question with the application title; true for Yes.
    virtual bool question(const QString &text) = 0;
    // A question with a button for each choice, the first the default: the index of the one
    // pressed, or -1 when the box was closed without an answer. Only the window asks one.
    virtual int choose(const QString &text, const QStringList &choices)
    {
        Q_UNUSED(text);
        Q_UNUSED(choices);
        return -1;
    }

    // A text prompt with the application title; nothing when the user cancelled.
    virtual std::optional<QString> inputBox(const QString &prompt, const QString &defaultText) = 0;
    // The file-open dialog with multiple selection: full paths in the dialog's order, none on cancel.
    virtual QStringList openFiles(const QString &title, const QString &filter) = 0;
    // The folder picker, opened with the start folder selected; "" on cancel.
    virtual QString browseForFolder(const QString &title, const QString &startFolder) = 0;
};
