#pragma once

#include "dialogs.h"
#include "errorreport.h"
#include "runtimeerror.h"

#include <QString>

#include <exception>
#include <functional>

// A user-level operation written as numbered steps. A failure inside a step shows the standard
// error report with the number of that step, and the operation goes on with its next step.
class Operation
{
public:
    Operation(Messages &messages, QString location);

    // Lines the report adds after the support address (evaluated when a failure is reported).
    void setExtraLines(std::function<QStringList()> extraLines) { m_extraLines = std::move(extraLines); }

    // Runs one step; true when it completed, false when it failed and was reported.
    template<typename Body>
    bool step(int number, Body &&body)
    {
        m_currentStep = number;
        return guarded(std::forward<Body>(body));
    }

    // Runs a stretch that carries no number of its own: a failure names the last step begun.
    template<typename Body>
    bool unnumbered(Body &&body)
    {
        return guarded(std::forward<Body>(body));
    }

    int currentStep() const { return m_currentStep; }
    const QString &location() const { return m_location; }

    // Shows the report for a failure caught by the caller itself.
    void report(const QString &description);

private:
    template<typename Body>
    bool guarded(Body &&body)
    {
        try {
            body();
            return true;
        } catch (const RuntimeError &error) {
            report(error.description());
        } catch (const std::exception &error) {
            report(QString::fromLocal8Bit(error.what()));
        }
        return false;
    }

    Messages &m_messages;
    QString m_location;
    int m_currentStep = 0;
    std::function<QStringList()> m_extraLines;
};
