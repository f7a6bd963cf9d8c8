#pragma once

#include <QString>

class JobEntries;
class ProgressBar;

// The window's pointer values a run sets and others test.
enum class Pointer {
    Default = 0,
    Hourglass = 11,
    Hand = 99,
};

// What a conversion needs of the main window: the choices, the job list, the bar and the pointer.
class ConversionView
{
public:
    virtual ~ConversionView() = default;

    // Option1 Acrobat, Option2 Ghostscript, Option3 one file per page, Option4 multipage,
    // Option5 output folder, Option6 beside the source.
    virtual bool isOptionSelected(int option) const = 0;
    virtual QString outputFolderText() const = 0;

    virtual JobEntries &jobList() = 0;
    virtual ProgressBar &progressBar() = 0;

    virtual Pointer pointer() const = 0;
    virtual void setPointer(Pointer pointer) = 0;
    // The application-wide busy cursor the renderer shows while it works.
    virtual void setApplicationBusy(bool busy) = 0;
};
