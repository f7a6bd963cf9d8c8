#pragma once

#include "conversionjob.h"
#include "rundialogs.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class AutomationProvider;
class ConversionView;
class Dialogs;
class StagingArea;
struct PendingRender;
class WarmRenderers;

// What the conversion engine works with, and the state a renderer leaves for the run.
class EngineContext
{
public:
    EngineContext(Dialogs &dialogs, ConversionView &view, QString programFolder);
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

    // The run's job, taken when Start was pressed.
    ConversionJob job;

    // Set by the run for the current document: the staging folder it made (the renderer makes
    // its own when this is empty), whether the pages are to stay there for the joiner, and the
    // render started ahead of the document's turn, if there is one.
    QString documentFolder;
    bool keepPagesStaged = false;
    PendingRender *pendingRender = nullptr;
    // The run's renderers kept warm; null outside a run.
    WarmRenderers *warmRenderers = nullptr;

    // Set by the renderer of the current document: whether it counts as converted, the page
    // files it wrote for it in page order, and why it failed, in words ("" when it did not).
    bool DocumentConverted = false;
    QStringList pagesWritten;
    QString failureReason;
    // Told now and then, while the renderer of the current document works, how many pages it has
    // begun; unset, nobody is told.
    std::function<void(int pages)> pagesBegun;
    // Renderers with nothing to do while the current document renders: a long document's pages
    // are shared out among them.
    int spareRenderers = 0;
    // Set when the user stops the run: nothing more is reported for the document in hand.
    bool stopRequested = false;

private:
    QStringList m_tempParents;
    std::unique_ptr<StagingArea> m_staging;
};
