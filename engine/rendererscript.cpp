/*
 * Runs the renderer script copied into a document folder, through the platform's shell. It points
 * the temporary-folder variables at the folder's tmp, applies the memory limit and sends errors to
 * renderer.log. After the script ends, it keeps only the log's tail as the outcome's messages.
 * RendererFailureReason turns that outcome into a short reason by searching those messages.
 */
#include "rendererscript.h"

#include "childprocess.h"
#include "pathnames.h"

#include <QFile>
#include <QProcessEnvironment>

namespace {
const QString LogName = QStringLiteral("renderer.log");
}

QString RendererScriptName()
{
#ifdef Q_OS_WIN
    return QStringLiteral("pdf2tiff2.bat");
#else
    return QStringLiteral("pdf2tiff2.sh");
#endif
}

RendererOutcome RunRendererScript(const QString &documentFolder, qint64 memoryLimit)
{
    const QString script = JoinPath(documentFolder, RendererScriptName());
    const QString tmp = JoinPath(documentFolder, QStringLiteral("tmp"));
#ifdef Q_OS_WIN
    ChildProcess process(QStringLiteral("cmd.exe"), {QStringLiteral("/c"), script}, documentFolder, 0);
#else
    // An absolute path: never read as an option of the shell.
    ChildProcess process(QStringLiteral("/bin/sh"), {script}, documentFolder, 0);
#endif
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // All three names are set, so a program consulting any one of them writes inside the document
    // folder.
    for (const char *name : {"TMPDIR", "TEMP", "TMP"})
        environment.insert(QLatin1String(name), tmp);
    process.setEnvironment(environment);
    process.setMemoryLimit(memoryLimit);
    const QString log = JoinPath(documentFolder, LogName);
    process.setErrorLog(log);

    RendererOutcome outcome;
    outcome.started = process.start();
    if (!outcome.started)
        return outcome;
    process.waitWhileResponsive();
    outcome.exitCode = process.exitCode();
    outcome.crashed = process.crashed();
    QFile messages(log);
    if (messages.open(QIODevice::ReadOnly)) {
        const qint64 size = messages.size();
        // Only the last 16 KiB are kept: a 40000-byte log is read from offset 23616, and a smaller
        // one is read whole.
        messages.seek(qMax<qint64>(0, size - 16384));
        outcome.messages = QString::fromUtf8(messages.readAll());
    }
    return outcome;
}

QString RendererFailureReason(const RendererOutcome &outcome, qint64 memoryLimit)
{
    const QString &said = outcome.messages;
    const auto mentions = [&](const char *text) { return said.contains(QLatin1String(text), Qt::CaseInsensitive); };
    if (!outcome.started)
        return QStringLiteral("the renderer could not be started");
    // Memory messages count as the limit only when a limit was set; otherwise they fall through to
    // the checks below.
    if (memoryLimit > 0
        && (mentions("VMerror") || mentions("out of memory") || mentions("Cannot allocate")
            || mentions("failed to map segment") || mentions("memory exhausted") || mentions("std::bad_alloc")))
        return QStringLiteral("stopped at the memory limit of %1 MB").arg(memoryLimit >> 20);
    // This is checked after memory, so a log mentioning both is reported as the memory limit.
    if (mentions("password"))
        return QStringLiteral("password-protected PDF");
    // The exit code and crash flag are not consulted, so any other started outcome is reported as
    // damaged.
    return QStringLiteral("damaged PDF");
}
