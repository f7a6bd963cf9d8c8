#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The boxes that only tell: what a long operation such as a conversion run shows.
class Messages
{
public:
    virtual ~Messages() = default;

    // The program's own message: one OK button, no icon, the application title.
    virtual void message(const QString &text) = 0;
    // The standard error report: "Application Error", warning icon, OK.
    virtual void errorReport(const QString &text) = 0;
};

// Every modal dialog the program shows goes through here, so tests can answer them.
class Dialogs : public Messages
{
public:
    // A Yes/No question with the application title; true for Yes.
    virtual bool question(const QString &text) = 0;

    // A text prompt with the application title; nothing when the user cancelled.
    virtual std::optional<QString> inputBox(const QString &prompt, const QString &defaultText) = 0;
    // The file-open dialog with multiple selection: full paths in the dialog's order, none on cancel.
    virtual QStringList openFiles(const QString &title, const QString &filter) = 0;
    // The folder picker, opened with the start folder selected; "" on cancel.
    virtual QString browseForFolder(const QString &title, const QString &startFolder) = 0;
};
