/*
 * Runs a command-line batch: the choices are checked, a production is begun when asked for, the
 * inputs are expanded, classified and sorted out, and what is left is converted. Each document
 * reaches the ResultReport and the TerminalProgress either from LeftOut or from BatchEvents. An
 * interrupt reaches the engine through `running`, which is set only while the run is going on.
 * Exit statuses are 2 for refused choices or a refused production, 1 for failures, and minus the
 * signal's number when interrupted.
 */
#include "batch.h"

#include "batchevents.h"
#include "batchitems.h"
#include "batchlistener.h"
#include "checkedjob.h"
#include "clidialogs.h"
#include "conversionrun.h"
#include "enginecontext.h"
#include "headlessview.h"
#include "inputlist.h"
#include "interruptsignal.h"
#include "options.h"
#include "pathnames.h"
#include "productionbatch.h"
#include "programfolder.h"
#include "resultreport.h"
#include "terminalprogress.h"

#include <QDir>
#include <QFile>

#include <cstdio>
#include <optional>

namespace {

// Gives an empty list when standard input cannot be opened.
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

namespace {

// Documents left out of the run, in the lines.
class LeftOut : public BatchListener
{
public:
    LeftOut(ResultReport &report, TerminalProgress &progress)
        : m_report(report)
        , m_progress(progress)
    {
    }
    // Every callback here marks the document finished, so the progress total, which counts every
    // item, is still reached.
    void skipped(int, const QString &path) override
    {
        m_report.skipped(path);
        m_progress.documentFinished();
    }
    void alreadyProduced(int, const QString &path) override
    {
        m_report.alreadyProduced(path);
        m_progress.documentFinished();
    }
    void failedBefore(int, const QString &path, const QString &reason) override
    {
        m_report.failed(path, reason);
        m_progress.documentFinished();
    }

private:
    ResultReport &m_report;
    TerminalProgress &m_progress;
};

} // namespace

int RunBatch(const Options &options)
{
    ConversionRun *running = nullptr;
    // Before and after the run `running` is null, so a signal is only recorded and then found by
    // received().
    InterruptSignal interrupt([&running] {
        if (running)
            running->stop();
    });

    TerminalProgress progress(!options.quiet);
    CliDialogs dialogs(options.quiet);
    dialogs.setPassword(options.password);
    // The progress line is cleared before anything is written to standard error.
    dialogs.setBeforeWriting([&progress] { progress.clear(); });
    ResultReport report(options.json, options.quiet);
    report.setBeforeWriting([&progress] { progress.clear(); });

    const BatchChoices choices = options.choices();
    // Checked with no documents; those left after sorting out are appended to the job's list
    // below.
    CheckedJob checked = CheckJob({}, choices);
    if (!checked.job) {
        warn(checked.problem);
        return 2;
    }
    ConversionJob job = *checked.job;

    // A production's folders are made before anything is read, so a folder taken meanwhile
    // is refused before any work.
    std::optional<ProductionBatch> production;
    if (choices.production) {
        production.emplace(*choices.production);
        QString why;
        if (production->begin(job.profile, why) != ProductionBatch::Began::Yes) {
            warn(why);
            return 2;
        }
    }

    QStringList unreadable;
    // A "-" among the inputs takes the list from standard input.
    const QByteArray listed = options.inputs.contains(QStringLiteral("-")) ? readStandardInput() : QByteArray();
    QStringList paths = ExpandInputs(options.inputs, listed, options.nulSeparated, options.extension, dialogs, unreadable);
    if (options.shardCount > 0) {
        paths = SelectShard(paths, options.shard, options.shardCount);
        if (options.shard != 1)
            unreadable.clear(); // said once, by the first share
    }
    if (interrupt.received())
        return -interrupt.received();

    QList<BatchItem> items;
    for (const InputItem &input : ClassifyInputs(paths, unreadable))
        items.append({input.path, input.failure});
    progress.setTotal(int(items.size()));
    LeftOut leftOut(report, progress);
    // SortOut yields 1-based item numbers, hence item - 1; items it skips go to leftOut instead.
    for (int item : SortOut(items, job, options.skipExisting, production ? &*production : nullptr, leftOut))
        job.documents.append(items[item - 1].path);
    if (items.isEmpty() && !options.quiet)
        warn(QStringLiteral("no document to convert"));

    // Written at every end but an interrupted listing: whole documents only, never a missing image.
    int finished = 0;
    // Nothing left to convert: a production still writes its load files through finish.
    if (job.documents.isEmpty()) {
        QString why;
        if (production && !production->finish(why)) {
            warn(why);
            finished = 1;
        }
        // Any failed document gives 1; otherwise 1 only when the load files could not be written.
        return report.failedCount() > 0 ? 1 : finished;
    }

    HeadlessView view(job.documents);
    EngineContext context(dialogs, view, ProgramFolder());
    ConversionRun run(context);
    BatchEvents lines(job.documents, report, progress, dialogs, options.quiet);

    running = &run;
    if (production) {
        QString why;
        // A false result here reports the load files or an unbegun production, not failed
        // documents.
        if (!production->run(run, job, lines, why)) {
            warn(why);
            finished = 1;
        }
    } else {
        run.run(job, lines);
    }
    running = nullptr;
    progress.clear();

    if (interrupt.received()) {
        // The engine has dropped the document in hand whole; every document reported stays.
        if (!options.quiet)
            warn(QStringLiteral("stopped: %1 of %2 documents converted").arg(report.convertedCount()).arg(items.size()));
        return -interrupt.received();
    }
    // Documents failed in the run and documents failed before it count alike here.
    return report.failedCount() > 0 ? 1 : finished;
}

int RollBackProduction(const Options &options)
{
    QString why;
    if (!ProductionBatch::RollBack(options.production.folder, why)) {
        warn(why);
        return 1;
    }
    if (!options.quiet)
        warn(QStringLiteral("the production in %1 is taken back out").arg(options.production.folder));
    return 0;
}
