#pragma once

#include "rendernotes.h"

#include <QByteArray>
#include <QString>

// What Ghostscript said about a document, with its page-by-page progress left out: the fonts it
// drew with others and the damage it repaired as notes, the rest in its own words. The renderers
// let it speak (QUIET off) only for this.
struct RendererMessages
{
    QString said;
    RenderNotes notes;
};

RendererMessages ReadRendererMessages(const QByteArray &output);
