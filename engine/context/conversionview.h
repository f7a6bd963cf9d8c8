#pragma once

#include "windowpointer.h"

#include <QCoreApplication>

class JobEntries;
class ProgressBar;

// What a run needs of the window while it works: the job list's length, the bar, the pointer,
// and its pending events. The choices are not here: they come in the job.
class ConversionView : public WindowPointer
{
public:
    // The list as it is now; the run counts it afresh for the bar's share.
    virtual JobEntries &jobList() = 0;
    virtual ProgressBar &progressBar() = 0;

    // The application-wide busy cursor the renderer shows while it works.
    virtual void setApplicationBusy(bool busy) = 0;

    // While a run goes on (Start reads "Stop Converting").
    virtual void setConverting(bool converting) { Q_UNUSED(converting); }

    // Lets the window handle what is pending (a repaint, a click on Stop) between the run's steps.
    virtual void handlePendingEvents() { QCoreApplication::processEvents(); }
};
