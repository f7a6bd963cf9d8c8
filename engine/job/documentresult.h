#pragma once

#include "documentfailure.h"
#include "rendernotes.h"

#include <QStringList>

// What a renderer made of one document. Converted only when every page it rendered reached its
// name: the final one beside the output name, or the staged one the joiner reads.
struct DocumentResult
{
    bool converted = false;
    // The files written for it, in page order: its pages, or the one multipage file.
    QStringList pages;
    // The pages it has (more than `pages` holds when they were joined into one file).
    int pageCount = 0;
    // Why it was not converted.
    DocumentFailure failure;
    // What the renderer substituted or repaired in a document it converted.
    RenderNotes notes;

    static DocumentResult failed(DocumentFailure failure) { return {false, {}, 0, std::move(failure), {}}; }
};
