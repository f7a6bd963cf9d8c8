#pragma once

#include "pageselection.h"
#include "rendererscript.h"

#include <QDeadlineTimer>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class EngineContext;
class Password;

// Renders a document's pages in ranges, each range by a script in a staging folder of its own,
// several at once, and gathers the pages into the document's folder under their own page numbers,
// as if one renderer had made them (the staged copy goes, as the script does on success). A long
// document is shared out among renderers this way; a selection of pages is rendered this way.
//
// Gives up, leaving nothing of the attempt, when a range does not come out whole: a script that
// ignores ranges, a page count the file lied about, a failing document.
class RangeRender
{
public:
    // Pages per range below which a second renderer costs more than it saves.
    static constexpr int MinPagesPerRange = 8;

    // How many ranges a document of `pages` pages is worth on `renderers` renderers; 1: none.
    static int rangesFor(int pages, int renderers);

    // The ranges to render `wanted` (all closed but perhaps the last) on `renderers` renderers:
    // each as asked, a long one cut in parts where renderers would otherwise stand idle.
    static QList<PageRange> plan(const QList<PageRange> &wanted, int renderers);

    enum class Outcome {
        Whole,    // the pages are in the document's folder, its staged copy gone
        NotWhole, // nothing of the attempt is left
        Stopped,  // the run was stopped meanwhile; nothing of the attempt is left
    };

    // Renders `ranges`, at most `renderers` at a time, each script given `password` (if any) on
    // its standard input, and the job's stamp with `stampFirst`, the number of page 1 (if any). What the scripts said goes to `said`: all
    // their notes when the document is whole, otherwise what the range that was not said. Past
    // `deadline` every range is ended, and the document is NotWhole.
    static Outcome render(EngineContext &context, const QString &documentFolder, const QList<PageRange> &ranges,
                          int renderers, const std::function<void(int pagesBegun)> &onProgress,
                          const QDeadlineTimer &deadline = QDeadlineTimer(QDeadlineTimer::Forever),
                          RendererOutcome *said = nullptr, const Password *password = nullptr,
                          std::optional<qint64> stampFirst = std::nullopt);
};
