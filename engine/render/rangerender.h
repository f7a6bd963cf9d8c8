#pragma once

#include <QDeadlineTimer>
#include <QString>

#include <functional>

class EngineContext;

// Renders a long document on several renderers at once, each given a range of its pages in a
// staging folder of its own, and gathers the pages into the document's folder in page order, as
// if one renderer had made them all (the staged copy goes, as the script does on success).
//
// Gives up, leaving nothing of the attempt, when a range does not come out whole: a script that
// ignores ranges, a page count the file lied about, a failing document. The caller then renders
// the document as usual, so that what the user gets never depends on the attempt.
class RangeRender
{
public:
    // Pages per range below which a second renderer costs more than it saves.
    static constexpr int MinPagesPerRange = 8;

    // How many ranges a document of `pages` pages is worth on `renderers` renderers; 1: none.
    static int rangesFor(int pages, int renderers);

    enum class Outcome {
        Whole,    // the document's pages are in its folder, its staged copy gone
        NotWhole, // nothing of the attempt is left; render it as usual
        Stopped,  // the run was stopped meanwhile; nothing of the attempt is left
    };

    // Past `deadline` every range is ended, and the document is NotWhole.
    static Outcome render(EngineContext &context, const QString &documentFolder, int pages, int ranges,
                       const std::function<void(int pagesBegun)> &onProgress,
                       const QDeadlineTimer &deadline = QDeadlineTimer(QDeadlineTimer::Forever));
};
