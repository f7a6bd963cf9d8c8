#pragma once

#include "dialogs.h"

#include <QList>
#include <QStringList>

#include <functional>

// Answers every dialog at once and remembers what was shown, in order. Messages are recorded as
// they are; error reports with the prefix "REPORT: ".
class FakeDialogs : public Dialogs
{
public:
    void message(const QString &text) override
    {
        shown.append(text);
        if (onMessage)
            onMessage(text);
    }
    bool question(const QString &text) override
    {
        shown.append(QStringLiteral("QUESTION: ") + text);
        return answerYes;
    }
    // Recorded as "CHOICE: <text> [<a>|<b>]"; answered from choiceAnswers, then -1 (closed).
    int choose(const QString &text, const QStringList &choices) override
    {
        shown.append(QStringLiteral("CHOICE: ") + text + QStringLiteral(" [") + choices.join(u'|') + u']');
        return choiceAnswers.isEmpty() ? -1 : choiceAnswers.takeFirst();
    }
    void errorReport(const QString &text) override
    {
        shown.append(QStringLiteral("REPORT: ") + text);
        reports.append(text);
    }

    std::optional<QString> inputBox(const QString &prompt, const QString &defaultText) override
    {
        shown.append(QStringLiteral("INPUT: ") + prompt);
        inputDefaults.append(defaultText);
        return inputAnswers.isEmpty() ? std::nullopt : inputAnswers.takeFirst();
    }
    // Recorded as "PASSWORD: <document>", with "(unattended)" when the run waits for nobody; an
    // unattended run is answered as the window answers it, with nothing.
    std::optional<Password> password(const QString &document, bool unattended) override
    {
        shown.append(QStringLiteral("PASSWORD: ") + document + (unattended ? QStringLiteral(" (unattended)") : QString()));
        if (onPassword)
            onPassword(document);
        if (unattended || passwordAnswers.isEmpty())
            return std::nullopt;
        const std::optional<QString> answer = passwordAnswers.takeFirst();
        return answer ? std::optional<Password>(Password::fromText(*answer)) : std::nullopt;
    }
    QStringList openFiles(const QString &title, const QString &filter) override
    {
        shown.append(QStringLiteral("OPEN: ") + title + QStringLiteral(" | ") + filter);
        return fileAnswers.isEmpty() ? QStringList() : fileAnswers.takeFirst();
    }
    QString browseForFolder(const QString &title, const QString &startFolder) override
    {
        shown.append(QStringLiteral("BROWSE: ") + title);
        browseStarts.append(startFolder);
        return folderAnswers.isEmpty() ? QString() : folderAnswers.takeFirst();
    }

    // Answers, taken in order; when they run out the dialog counts as cancelled.
    QList<std::optional<QString>> inputAnswers;
    QList<std::optional<QString>> passwordAnswers; // nothing: Cancel
    std::function<void(const QString &)> onPassword; // runs while the password box is open
    QList<QStringList> fileAnswers;
    QStringList folderAnswers;
    QList<int> choiceAnswers; // the index of the button pressed
    // What the dialogs were opened with.
    QStringList inputDefaults;
    QStringList browseStarts;

    QStringList shown;
    QStringList reports;
    bool answerYes = true;
    std::function<void(const QString &)> onMessage; // runs while the "message box" is open
};
