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
    QList<QStringList> fileAnswers;
    QStringList folderAnswers;
    // What the dialogs were opened with.
    QStringList inputDefaults;
    QStringList browseStarts;

    QStringList shown;
    QStringList reports;
    bool answerYes = true;
    std::function<void(const QString &)> onMessage; // runs while the "message box" is open
};
