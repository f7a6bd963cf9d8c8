#pragma once

#include "documentfailure.h"
#include "rendernotes.h"

#include <QStringList>

// How a run went, told at its end.
struct RunSummary
{
    int documents = 0;
    int converted = 0;
    int failed = 0;
    int replaced = 0; // converted, then replaced whole by a later document of the same name
    int stoppedAt = 0; // the first document stopped (from 1); 0 when the run was not stopped

    bool operator==(const RunSummary &) const = default;
};

// What a run tells its front end, in list order. Documents count from 1. Every document of the
// run ends with exactly one of converted, failed or stopped; nothing is said of it afterwards.
class ConversionEvents
{
public:
    virtual ~ConversionEvents() = default;

    // Events nobody hears: what the engine tells outside a run.
    static ConversionEvents *silent()
    {
        static ConversionEvents none;
        return &none;
    }

    // The job has been taken: these documents will be worked through.
    virtual void runStarted(int documents) { Q_UNUSED(documents); }
    // A renderer has begun on the document (in its turn, or ahead of it).
    virtual void documentStarted(int document) { Q_UNUSED(document); }
    // While a long document renders: pages begun so far, of `total` (0 when the file does not say).
    virtual void pageProgress(int document, int pages, int total)
    {
        Q_UNUSED(document);
        Q_UNUSED(pages);
        Q_UNUSED(total);
    }
    // Every page reached its final name. `files`: what was written for it, in page order (its
    // page files, or the one multipage file). `replacedEarlier`: an earlier document of this run
    // wrote the same output name. `notes`: what the renderer substituted or repaired on the way.
    virtual void documentConverted(int document, int pages, const QStringList &files, bool replacedEarlier,
                                   const RenderNotes &notes)
    {
        Q_UNUSED(document);
        Q_UNUSED(pages);
        Q_UNUSED(files);
        Q_UNUSED(replacedEarlier);
        Q_UNUSED(notes);
    }
    // A document told converted earlier in the run lost its result to `by`, a later one of the
    // same output name: the later one wins whole, nothing of the two is mixed.
    virtual void documentReplaced(int document, int by)
    {
        Q_UNUSED(document);
        Q_UNUSED(by);
    }
    // No TIFF came of it; nothing it wrote in this run is left.
    virtual void documentFailed(int document, const DocumentFailure &failure)
    {
        Q_UNUSED(document);
        Q_UNUSED(failure);
    }
    // The run was stopped before the document was done; nothing it wrote in this run is left.
    virtual void documentStopped(int document) { Q_UNUSED(document); }
    virtual void runFinished(const RunSummary &summary) { Q_UNUSED(summary); }
};
