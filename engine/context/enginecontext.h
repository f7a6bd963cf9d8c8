#pragma once

#include "conversionevents.h"
#include "conversionjob.h"
#include "rundialogs.h"
#include "runsteps.h"
#include "stampnumbering.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class AutomationProvider;
class ConversionView;
class StagingArea;
class WarmRenderers;

// What the engine works with for as long as a run lasts. Nothing here belongs to one document:
// each document's render takes its own request and returns its own result.
class EngineContext
{
public:
    EngineContext(Messages &messages, ConversionView &view, QString programFolder);
    ~EngineContext();

private:
    RunDialogs m_runDialogs; // before `dialogs`, which refers to it

public:
    // What the engine shows; quiet during an unattended batch.
    RunDialogs &dialogs;
    ConversionView &view;
    // The folder that holds the program and what ships beside it ("ps", the joiner, ...).
    QString programFolder;
    // Where Acrobat is reached; null where there is none.
    AutomationProvider *automation = nullptr;

    // This copy's staging area in the user's private temporary folder.
    StagingArea &staging();
    // Tests stage under a parent folder of their own instead of the environment's.
    void setTempFolder(const QString &parent);

    // The cap on the address space of one document's renderer. No document of our corpus needs
    // a tenth of it; a file made to exhaust memory stops there instead of taking the machine.
    qint64 memoryLimit = qint64(2048) << 20;

    // The job of the run under way, and who hears of it.
    ConversionJob job;
    ConversionEvents *events = ConversionEvents::silent();
    // What the front end handed the run beside the job.
    RunSteps steps;
    // A stamped document's first number, when it can be known now.
    std::optional<qint64> stampFirst(int document) const
    {
        return steps.numbering ? steps.numbering->firstNumber(document) : std::nullopt;
    }
    // The run's renderers kept warm; null outside a run.
    WarmRenderers *warmRenderers = nullptr;

    // The user's Stop. From the moment it is asked for, no renderer or joiner is started, and the
    // document in hand is dropped whole; documents already reported keep what they got.
    bool stopRequested() const { return m_stopRequested; }
    void requestStop() { m_stopRequested = true; }
    void clearStop() { m_stopRequested = false; }

private:
    bool m_stopRequested = false;
    QStringList m_tempParents;
    std::unique_ptr<StagingArea> m_staging;
};
