#pragma once

#include "automation.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <functional>

// Plays Acrobat from a script and logs every creation, call and release in order:
//   "create AcroExch.app", "AcroExch.PDDoc.Open(/in/a.pdf)", "release AcroExch.PDDoc", ...
// Keys name a creation by its identifier ("AcroExch.app") and a call as "Object.Method"; the
// document's script bridge is the object "JSObject".
class ScriptedAutomation : public AutomationProvider
{
public:
    ScriptedAutomation();

    std::unique_ptr<AutomationObject> create(const QString &progId) override;

    // Creations and calls that throw a RuntimeError.
    QSet<QString> failing;
    // What calls answer (Open answers true unless told otherwise).
    QHash<QString, QVariant> answers;
    // Object-returning calls that bring back nothing.
    QSet<QString> answerNothing;
    // What a call does besides answering, before it answers (SaveAs writing pages).
    QHash<QString, std::function<void(const QVariantList &)>> actions;

    QStringList log;
};
