#pragma once

#include "windowpointer.h"

#include <QString>

class JobEntries;
class ProgressBar;

// What a conversion needs of the main window: the choices, the job list, the bar and the pointer.
class ConversionView : public WindowPointer
{
public:
    // Option1 Acrobat, Option2 Ghostscript, Option3 one file per page, Option4 multipage,
    // Option5 output folder, Option6 beside the source.
    virtual bool isOptionSelected(int option) const = 0;
    virtual QString outputFolderText() const = 0;

    virtual JobEntries &jobList() = 0;
    virtual ProgressBar &progressBar() = 0;

    // The application-wide busy cursor the renderer shows while it works.
    virtual void setApplicationBusy(bool busy) = 0;
};
