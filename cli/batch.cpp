#include "batch.h"

#include "clidialogs.h"
#include "cliview.h"
#include "conversionrun.h"
#include "enginecontext.h"
#include "inputlist.h"
#include "interruptsignal.h"
#include "options.h"
#include "pathnames.h"
#include "resultreport.h"
#include "terminalprogress.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <cstdio>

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
    dialogs.setBeforeWriting([&progress] { progress.clear(); });
    ResultReport report(options.json, options.quiet);
    report.setBeforeWriting([&progress] { progress.clear(); });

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
        if (item.failure.isEmpty()) {
            documents.append(item.path);
        } else {
            report.failed(item.path, item.failure);
            progress.documentFinished();
        }
    }
    if (items.isEmpty() && !options.quiet)
        warn(QStringLiteral("no document to convert"));
    if (documents.isEmpty())
        return report.failedCount() > 0 ? 1 : 0;

    const QString outputFolder =
        options.besideSource ? QString() : QDir::toNativeSeparators(QDir(options.outputFolder).absolutePath());
    CliView view(documents, options.multipage, outputFolder, options.profile);
    EngineContext context(dialogs, view, QCoreApplication::applicationDirPath());
    ConversionRun run(context);
    if (options.renderers > 0)
        run.setRenderers(options.renderers);
    // Nothing may wait for a click: failures are told in the lines.
    run.setDontStopForFailures(true);

    static const QRegularExpression done(QStringLiteral("^Done, (\\d+) page"));
    int stoppedAt = 0;
    view.onStatus([&](int position, const QString &status) {
        const QString &path = documents.at(position - 1);
        if (status == QStringLiteral("Converting")) {
            progress.documentStarted(GetFileName(path));
        } else if (const QRegularExpressionMatch match = done.match(status); match.hasMatch()) {
            report.converted(path, match.captured(1).toInt());
            if (status.contains(QStringLiteral("replaced")) && !options.quiet)
                dialogs.message(path + QStringLiteral(": replaced an earlier document's pages of the same name"));
            progress.documentFinished();
        } else if (status.startsWith(QStringLiteral("Failed: "))) {
            report.failed(path, status.mid(8));
            progress.documentFinished();
        } else if (status == QStringLiteral("Stopped") && stoppedAt == 0) {
            stoppedAt = position;
        }
    });

    running = &run;
    run.PushButton2_Click();
    running = nullptr;
    progress.clear();

    if (interrupt.received()) {
        // The document in hand is dropped whole: pages already moved out for it go too.
        if (stoppedAt > 0 && !options.multipage) {
            for (const QString &page : std::as_const(context.pagesWritten))
                QFile::remove(page); // the name itself, never a pattern
        }
        if (!options.quiet)
            warn(QStringLiteral("stopped: %1 of %2 documents converted").arg(report.convertedCount()).arg(items.size()));
        return -interrupt.received();
    }
    return report.failedCount() > 0 ? 1 : 0;
}
