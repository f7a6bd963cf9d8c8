#include "batch.h"

#include "batchevents.h"
#include "clidialogs.h"
#include "conversionrun.h"
#include "enginecontext.h"
#include "headlessview.h"
#include "inputlist.h"
#include "interruptsignal.h"
#include "options.h"
#include "pathnames.h"
#include "productionrun.h"
#include "programfolder.h"
#include "resultreport.h"
#include "terminalprogress.h"
#include "uptodate.h"

#include <QDir>
#include <QFile>

#include <cstdio>
#include <optional>

namespace {

QByteArray readStandardInput()
{
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly))
        return {};
    return in.readAll();
}

void warn(const QString &text)
{
    std::fputs(("quorvane-convert: " + text + u'\n').toUtf8().constData(), stderr);
    std::fflush(stderr);
}

} // namespace

int RunBatch(const Options &options)
{
    ConversionRun *running = nullptr;
    InterruptSignal interrupt([&running] {
        if (running)
            running->stop();
    });

    TerminalProgress progress(!options.quiet);
    CliDialogs dialogs(options.quiet);
    dialogs.setPassword(options.password);
    dialogs.setBeforeWriting([&progress] { progress.clear(); });
    ResultReport report(options.json, options.quiet);
    report.setBeforeWriting([&progress] { progress.clear(); });

    // A production's folders are made before anything is read, so a folder taken meanwhile
    // is refused before any work.
    std::optional<ProductionRun> production;
    if (!options.production.folder.isEmpty()) {
        production.emplace(options.production, ProgramFolder());
        production->setPassword(options.password);
        QString why;
        if (!production->begin(options.profile, why)) {
            warn(why);
            return 2;
        }
    }
    // Written at every end but an interrupted listing: whole documents only, never a missing image.
    const auto finishProduction = [&](int status) {
        QString why;
        if (production && !production->finish(why)) {
            warn(why);
            return status == 0 ? 1 : status;
        }
        return status;
    };

    QStringList unreadable;
    const QByteArray listed = options.inputs.contains(QStringLiteral("-")) ? readStandardInput() : QByteArray();
    QStringList paths = ExpandInputs(options.inputs, listed, options.nulSeparated, options.extension, dialogs, unreadable);
    if (options.shardCount > 0) {
        paths = SelectShard(paths, options.shard, options.shardCount);
        if (options.shard != 1)
            unreadable.clear(); // said once, by the first share
    }
    if (interrupt.received())
        return -interrupt.received();

    const QList<InputItem> items = ClassifyInputs(paths, unreadable);
    progress.setTotal(int(items.size()));
    QStringList documents;
    for (const InputItem &item : items) {
        QString failedBefore;
        if (production && production->isFinished(item.path, &failedBefore)) {
            // Resumed: finished before the interruption, under the numbers it has, or failed then.
            if (failedBefore.isEmpty())
                report.skipped(item.path);
            else
                report.failed(item.path, failedBefore);
            progress.documentFinished();
        } else if (item.failure.isEmpty()) {
            documents.append(item.path);
        } else {
            report.failed(item.path, item.failure);
            if (production)
                production->fail(item.path, item.failure);
            progress.documentFinished();
        }
    }
    if (items.isEmpty() && !options.quiet)
        warn(QStringLiteral("no document to convert"));
    if (documents.isEmpty())
        return finishProduction(report.failedCount() > 0 ? 1 : 0);

    ConversionJob job;
    job.documents = documents;
    job.method = ConversionJob::Method::Ghostscript;
    job.multipage = options.multipage;
    job.keepPartialDocuments = options.keepPartial;
    job.pageDigits = options.pageDigits;
    job.padToPageCount = options.padToPageCount;
    job.pages = options.pages;
    job.timeLimitMinutes = options.timeLimitMinutes;
    job.destination = options.besideSource ? ConversionJob::Destination::BesideSource : ConversionJob::Destination::Folder;
    if (!options.besideSource)
        job.outputFolder = QDir::toNativeSeparators(QDir(options.outputFolder).absolutePath());
    job.profile = options.profile;
    job.renderers = options.renderers > 0 ? options.renderers : DefaultRenderers();
    // Nothing may wait for a click: failures are told in the lines.
    job.dontStopForFailures = true;
    if (options.skipExisting) {
        // What an earlier, interrupted batch finished is told, not made again.
        documents.clear();
        for (const QString &path : std::as_const(job.documents)) {
            if (IsUpToDate(job, path)) {
                report.skipped(path);
                progress.documentFinished();
            } else {
                documents.append(path);
            }
        }
        job.documents = documents;
        if (documents.isEmpty())
            return report.failedCount() > 0 ? 1 : 0;
    }

    HeadlessView view(documents);
    EngineContext context(dialogs, view, ProgramFolder());
    ConversionRun run(context);
    BatchEvents lines(documents, report, progress, dialogs, options.quiet);
    ConversionEvents &events = production ? production->prepare(job, lines) : lines;

    running = &run;
    run.run(job, events);
    running = nullptr;
    progress.clear();

    const int finished = finishProduction(0);
    if (interrupt.received()) {
        // The engine has dropped the document in hand whole; every document reported stays.
        if (!options.quiet)
            warn(QStringLiteral("stopped: %1 of %2 documents converted").arg(report.convertedCount()).arg(items.size()));
        return -interrupt.received();
    }
    return report.failedCount() > 0 ? 1 : finished;
}

int RollBackProduction(const Options &options)
{
    QString why;
    if (!ProductionWriter::RollBack(QDir(options.production.folder).absolutePath(), why)) {
        warn(why);
        return 1;
    }
    if (!options.quiet)
        warn(QStringLiteral("the production in %1 is taken back out").arg(options.production.folder));
    return 0;
}
