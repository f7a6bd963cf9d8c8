#include "rendererscript.h"

#include "childprocess.h"
#include "pathnames.h"
#include "renderermessages.h"
#include "stagedfiles.h"

#include <QFile>
#include <QProcessEnvironment>

#ifdef Q_OS_WIN
#include <QDir>

#include <windows.h>
#endif

namespace {
const QString LogName = QStringLiteral("renderer.log");
}

#ifdef Q_OS_WIN
static QString SystemCommandInterpreter()
{
    wchar_t folder[MAX_PATH];
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return QStringLiteral("cmd.exe");
    return QString::fromWCharArray(folder, int(length)) + QStringLiteral("\\cmd.exe");
}
#endif

QProcessEnvironment RendererEnvironment(const QString &folder)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"TMPDIR", "TEMP", "TMP"})
        environment.insert(QLatin1String(name), JoinPath(folder, QStringLiteral("tmp")));
    return environment;
}

QString RendererScriptName()
{
#ifdef Q_OS_WIN
    return QStringLiteral("pdf2tiff2.bat");
#else
    return QStringLiteral("pdf2tiff2.sh");
#endif
}

void StageScriptFolder(const QString &programFolder, const QString &documentFolder)
{
    RefreshFolder(JoinPath(programFolder, QStringLiteral("ps")), documentFolder,
                  {QStringLiteral("gswin64c.exe"), QStringLiteral("gswin32c.exe")});
}

std::unique_ptr<ChildProcess> StartRendererScript(const QString &documentFolder, qint64 memoryLimit,
                                                  const QString &programFolder, const QStringList &arguments,
                                                  const QByteArray &input)
{
    const QString script = JoinPath(documentFolder, RendererScriptName());
#ifdef Q_OS_WIN
    // By its bare name from its own folder: cmd reads a full path's & ^ ( ) (which %TEMP% may hold)
    // as its own syntax. The system's cmd, without AutoRun commands.
    Q_UNUSED(script);
    auto process = std::make_unique<ChildProcess>(SystemCommandInterpreter(),
                                                  QStringList{QStringLiteral("/d"), QStringLiteral("/c"), RendererScriptName()} + arguments,
                                                  documentFolder, 0);
#else
    // An absolute path: never read as an option of the shell.
    auto process = std::make_unique<ChildProcess>(QStringLiteral("/bin/sh"), QStringList{script} + arguments,
                                                  documentFolder, 0);
#endif
    QProcessEnvironment environment = RendererEnvironment(documentFolder);
#ifdef Q_OS_WIN
    // The program's own ps\ folder, where the script looks for a Ghostscript shipped with it.
    environment.insert(QStringLiteral("QUORVANE_PS"),
                       QDir::toNativeSeparators(JoinPath(programFolder, QStringLiteral("ps"))));
#else
    Q_UNUSED(programFolder);
#endif
    process->setEnvironment(environment);
    process->setMemoryLimit(memoryLimit);
    process->setErrorLog(JoinPath(documentFolder, LogName));
    if (!input.isEmpty())
        process->setInput(input);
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
        log.seek(qMax<qint64>(0, log.size() - (qint64(8) << 20)));
        const RendererMessages said = ReadRendererMessages(log.readAll());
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
    if (!outcome.started)
        return DocumentFailure::of(Reason::RendererNotStarted);
    if (memoryLimit > 0
        && (mentions("VMerror") || mentions("out of memory") || mentions("Cannot allocate")
            || mentions("failed to map segment") || mentions("memory exhausted") || mentions("std::bad_alloc"))) {
        DocumentFailure failure = DocumentFailure::of(Reason::MemoryLimit, said);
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
    return DocumentFailure::of(Reason::Damaged, said);
}
