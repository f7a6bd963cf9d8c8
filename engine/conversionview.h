#pragma once

#include "imageprofile.h"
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
    // The image profile chosen; today's colour pages unless the view offers a choice.
    virtual ImageProfile imageProfile() const { return {}; }

    virtual JobEntries &jobList() = 0;
    virtual ProgressBar &progressBar() = 0;

    // The application-wide busy cursor the renderer shows while it works.
    virtual void setApplicationBusy(bool busy) = 0;

    // While a run goes on (Start reads "Stop Converting").
    virtual void setConverting(bool converting) { Q_UNUSED(converting); }
    // What happened to entry `position` (from 1) in this run: "Waiting", "Converting",
    // "Done, 3 pages", "Failed: damaged PDF", "Stopped".
    virtual void setDocumentStatus(int position, const QString &status)
    {
        Q_UNUSED(position);
        Q_UNUSED(status);
    }
};
