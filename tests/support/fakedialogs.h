#pragma once

#include "dialogs.h"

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

    QStringList shown;
    QStringList reports;
    bool answerYes = true;
    std::function<void(const QString &)> onMessage; // runs while the "message box" is open
};
