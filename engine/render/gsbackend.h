#pragma once

#include "documentresult.h"
#include "pageselection.h"

#include <QDeadlineTimer>
#include <QString>

#include <functional>
#include <optional>

class EngineContext;
class Password;
struct PendingRender;

// One document for the Ghostscript renderer.
struct GhostscriptRequest
{
    GhostscriptRequest(QString pdf, QString outputName)
        : pdf(std::move(pdf))
        , outputName(std::move(outputName))
    {
    }

    QString pdf;
    QString outputName; // C:\Out\report.tif: the pages become report-001.tif, ...
    // The document's staging folder, made by the caller and removed by it; empty: one of the
    // renderer's own, removed before it returns.
    QString folder;
    // The pages stay staged for the joiner instead of going to their final names.
    bool keepPagesStaged = false;
    // The render started ahead of the document's turn in `folder`, if there is one.
    PendingRender *ahead = nullptr;
    // Renderers idle meanwhile: a long document's pages are shared out among them.
    int spareRenderers = 0;
    // Pages the renderer could not find or draw leave the rest converted, instead of failing it.
    bool keepPartial = false;
    // The page files' numbers: at least this many digits, or as many as the page count has.
    int pageDigits = 3;
    bool padToPageCount = false;
    // The pages to render, each keeping its own number in its file's name; all by default.
    PageSelection pages;
    // The renderer is ended at this time, and the document fails as having taken too long, in
    // these words ("took longer than 10 minutes").
    QDeadlineTimer deadline{QDeadlineTimer::Forever};
    QString tookTooLong;
    // Told now and then, while it renders, how many pages it has begun.
    std::function<void(int pages)> pagesBegun;
    // The document's password: it is rendered by the script, which reads it on its standard input.
    const Password *password = nullptr;
    // The production number of the document's page 1, when the job stamps its pages (the job's
    // stamp says how); a stamped job's document without one fails rather than go unstamped.
    std::optional<qint64> stampFirst;
};

// Renders one PDF through the Ghostscript script (or a renderer kept warm, or several renderers
// over ranges of its pages) and gives every page its final name beside the output name
// (report-001.tif, report-002.tif, ...), or leaves them staged for the joiner.
DocumentResult PDF_To_TIFF_GS(EngineContext &context, const GhostscriptRequest &request);

