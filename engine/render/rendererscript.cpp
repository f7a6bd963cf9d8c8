/*
 * Starts the platform's renderer script in a document's staging folder with its own temporary
 * folder, memory cap and log file, waits for it, and turns that log into a RendererOutcome.
 * RendererFailure then classifies a failed outcome from the words kept. RunRendererScript is just
 * the start followed by the finish; both halves build the log's path from the document folder, so
 * they must be given the same one.
 */
#include "rendererscript.h"

#include "childprocess.h"
#include "pathnames.h"
#include "renderermessages.h"
#include "rendererscript_platform.h"
#include "stagedfiles.h"

#include <QFile>
#include <QProcessEnvironment>

// The script's name and how it is started are the platform's own: rendererscript_posix.cpp,
// rendererscript_win.cpp.

namespace {
// The log set on the process at start and read back at finish.
const QString LogName = QStringLiteral("renderer.log");
}

QProcessEnvironment RendererEnvironment(const QString &folder)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // POSIX tools read TMPDIR and Windows ones TEMP or TMP, so all three point at the folder's
    // tmp, e.g. "<folder>/tmp".
    for (const char *name : {"TMPDIR", "TEMP", "TMP"})
        environment.insert(QLatin1String(name), JoinPath(folder, QStringLiteral("tmp")));
    return environment;
}

void StageScriptFolder(const QString &programFolder, const QString &documentFolder)
{
    // The two listed Ghostscript executables are the files left behind, as the header explains.
    RefreshFolder(JoinPath(programFolder, QStringLiteral("ps")), documentFolder,
                  {QStringLiteral("gswin64c.exe"), QStringLiteral("gswin32c.exe")});
}

std::unique_ptr<ChildProcess> StartRendererScript(const QString &documentFolder, qint64 memoryLimit,
                                                  const QString &programFolder, const QStringList &arguments,
                                                  const QByteArray &input)
{
    QProcessEnvironment environment = RendererEnvironment(documentFolder);
    // The platform hook may add variables to the environment (the Windows one adds the ps folder),
    // so the environment is set on the process only after this call.
    auto process = NewRendererScriptProcess(documentFolder, programFolder, arguments, environment);
    process->setEnvironment(environment);
    process->setMemoryLimit(memoryLimit);
    process->setErrorLog(JoinPath(documentFolder, LogName));
    if (!input.isEmpty())
        process->setInput(input);
    // A failed start gives null, which FinishRendererScript reports as not started, and
    // RendererFailure as RendererNotStarted.
    if (!process->start())
        return nullptr;
    return process;
}

RendererOutcome FinishRendererScript(ChildProcess *process, const QString &documentFolder,
                                     const std::function<void()> &onTick, const QDeadlineTimer &deadline)
{
    RendererOutcome outcome;
    outcome.started = process != nullptr;
    if (!process)
        return outcome;
    process->setDeadline(deadline);
    process->waitWhileResponsive(onTick);
    outcome.exitCode = process->exitCode();
    outcome.crashed = process->crashed();
    outcome.timedOut = process->timedOut();
    // Read through for what it substituted (a line a page, so even a long document's log is
    // small); only the end of the rest is kept as its words.
    QFile log(JoinPath(documentFolder, LogName));
    if (log.open(QIODevice::ReadOnly)) {
        // Seeks to the last 8 MiB (8 << 20 bytes) at most, so a 10 MiB log is read from its 2 MiB
        // mark and a smaller one from its start.
        log.seek(qMax<qint64>(0, log.size() - (qint64(8) << 20)));
        const RendererMessages said = ReadRendererMessages(log.readAll());
        // Only the last 16384 characters of the kept text are stored, while the notes come from
        // everything read.
        outcome.messages = said.said.right(16384);
        outcome.notes = said.notes;
    }
    return outcome;
}

RendererOutcome RunRendererScript(const QString &documentFolder, qint64 memoryLimit, const QString &programFolder,
                                  const QStringList &arguments, const std::function<void()> &onTick,
                                  const QDeadlineTimer &deadline, const QByteArray &input)
{
    const std::unique_ptr<ChildProcess> process =
        StartRendererScript(documentFolder, memoryLimit, programFolder, arguments, input);
    return FinishRendererScript(process.get(), documentFolder, onTick, deadline);
}

DocumentFailure RendererFailure(const RendererOutcome &outcome, qint64 memoryLimit)
{
    using Reason = DocumentFailure::Reason;
    const QString &said = outcome.messages;
    const auto mentions = [&](const char *text) { return said.contains(QLatin1String(text), Qt::CaseInsensitive); };
    // The checks run in order and the first match wins, so a log that mentions both the memory
    // words and "password" counts as a memory failure.
    if (!outcome.started)
        return DocumentFailure::of(Reason::RendererNotStarted);
    // The memory words count only when a cap was set; with memoryLimit 0 they fall through to the
    // checks below.
    if (memoryLimit > 0
        && (mentions("VMerror") || mentions("out of memory") || mentions("Cannot allocate")
            || mentions("failed to map segment") || mentions("memory exhausted") || mentions("std::bad_alloc"))) {
        DocumentFailure failure = DocumentFailure::of(Reason::MemoryLimit, said);
        // Shifting by 20 turns bytes into whole megabytes, e.g. 536870912 gives 512.
        failure.words = QStringLiteral("stopped at the memory limit of %1 MB").arg(memoryLimit >> 20);
        return failure;
    }
    // The script's own word when it finds no Ghostscript to run.
    if (mentions("Ghostscript was not found"))
        return DocumentFailure::of(Reason::RendererMissing, said);
    if (mentions("password")) {
        DocumentFailure failure = DocumentFailure::of(Reason::PasswordProtected, said);
        // Its words when it was given a password that does not open the document.
        if (mentions("Password did not work"))
            failure.words = QStringLiteral("wrong password");
        return failure;
    }
    // Anything not matched above, including a log with no known words, counts as damage.
    return DocumentFailure::of(Reason::Damaged, said);
}
