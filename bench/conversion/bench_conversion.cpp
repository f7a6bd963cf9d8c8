// Runs "Start Converting" headless over the PDFs given on the command line, the way the window
// would: Ghostscript, one TIFF per page (or --multipage), results into the output folder.
//   bench_conversion [--multipage] [--renderers N] [--program-folder DIR] OUTPUT_FOLDER PDF...
// --program-folder: where ps/ is taken from (a site's edited script, say); the shipped one by default.
#include "conversionrun.h"
#include "enginecontext.h"

#include "fakedialogs.h"
#include "fakeview.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const bool multipage = args.removeAll(QStringLiteral("--multipage")) > 0;
    int renderers = 1;
    if (const qsizetype at = args.indexOf(QStringLiteral("--renderers")); at >= 0 && at + 1 < args.size()) {
        renderers = args.at(at + 1).toInt();
        args.remove(at, 2);
    }
    QString programFolder = QStringLiteral(QUORVANE_DIST_DIR);
    if (const qsizetype at = args.indexOf(QStringLiteral("--program-folder")); at >= 0 && at + 1 < args.size()) {
        programFolder = args.at(at + 1);
        args.remove(at, 2);
    }
    if (args.size() < 2) {
        QTextStream(stderr) << "usage: bench_conversion [--multipage] [--renderers N] [--program-folder DIR] OUTPUT_FOLDER PDF...\n";
        return 2;
    }
    FakeDialogs dialogs;
    FakeView view;
    view.outputFolder = args.takeFirst();
    view.jobs.entries = args;
    if (multipage)
        view.select(4);
    EngineContext context(dialogs, view, programFolder);
    ConversionRun run(context);
    view.renderers = renderers;

    QElapsedTimer timer;
    timer.start();
    run.run(view.job(), view);
    const double seconds = timer.nsecsElapsed() / 1e9;

    QTextStream out(stdout);
    for (const QString &shown : std::as_const(dialogs.shown))
        out << "message: " << QString(shown).replace(u'\r', u' ').replace(u'\n', u' ') << '\n';
    out << "seconds: " << seconds << '\n';
    return dialogs.shown == QStringList{QStringLiteral("Done.")} ? 0 : 1;
}
