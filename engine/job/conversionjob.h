#pragma once

#include "imageprofile.h"
#include "pageselection.h"
#include "pagestamp.h"

#include <QString>
#include <QStringList>

// Everything a conversion needs, built by the front end (the window from its controls when Start
// is pressed, the command line from its options) and handed to the run as a value: the engine
// never asks a front end which option is selected.
struct ConversionJob
{
    enum class Method { None, Acrobat, Ghostscript };
    enum class Destination { None, Folder, BesideSource };

    QStringList documents;
    Method method = Method::Ghostscript;
    bool multipage = false;
    Destination destination = Destination::Folder;
    QString outputFolder; // for Destination::Folder
    // The name each document's output takes instead of its own (without extension, in list
    // order): a front end that moves the pages on gives each document a name no other shares.
    QStringList outputNames;
    // The kind of image each page becomes (Ghostscript only; Acrobat keeps its own settings).
    ImageProfile profile;
    // Documents rendered at once (each in its own staging folder); 1 renders strictly in turn.
    int renderers = 1;
    // Failures go to the events and one summary at the end instead of a box each.
    bool dontStopForFailures = false;
    // A document some of whose pages could not be rendered keeps the pages that were, instead of
    // failing whole.
    bool keepPartialDocuments = false;
    // Page files are numbered with at least this many digits (report-001.tif), so that a plain
    // sort keeps them in order; padded to the document's page count's width when asked.
    int pageDigits = 3;
    bool padToPageCount = false;
    // The pages rendered of each document; the page files keep the document's own numbers.
    PageSelection pages;
    // A document still rendering after this many minutes is ended and fails; 0: the default, 10
    // minutes and half a minute for each page (see TimeLimitMinutes).
    double timeLimitMinutes = 0;
    // A production's stamp on every page (Ghostscript only), when on; its numbers come from the
    // run's StampNumbering.
    PageStamp stamp;
    // Each converted document's text is read (by Ghostscript, while its pages render, with the
    // password it was rendered with) and handed to the run's DocumentFinisher.
    bool text = false;
};

// The renderers to use by default: one per core.
int DefaultRenderers();

// The minutes a document of `pages` pages may take under the job's limit. A page count that
// cannot be read counts as 200 pages, so that the default never cuts a real document short.
double TimeLimitMinutes(const ConversionJob &job, int pages);
