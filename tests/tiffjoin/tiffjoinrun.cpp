/*
 * Runs the tiffjoin program as a child process for the tests and collects its exit status and
 * output, with small file helpers beside it. runTiffJoin starts the built program unless another
 * is named, feeds options.input to its stdin, closes stdin, then waits with no time limit of its
 * own.
 */
#include "tiffjoinrun.h"

#include <QDir>
#include <QFile>
#include <QProcess>

QString builtTiffJoin()
{
    // TIFFJOIN_EXE must be defined at compile time as the built program's path.
    return QStringLiteral(TIFFJOIN_EXE);
}

JoinRun runTiffJoin(const QStringList &args, const QString &program, const std::function<void()> &childSetup)
{
    // Forwards with no working directory and no input.
    return runTiffJoin(args, JoinOptions{program, childSetup, {}, {}});
}

JoinRun runTiffJoin(const QStringList &args, const JoinOptions &options)
{
    QProcess process;
    process.setProgram(options.program.isEmpty() ? builtTiffJoin() : options.program);
    process.setArguments(args);
#ifndef Q_OS_WIN // a child setup is POSIX's; only the native-only tests give one
    if (options.childSetup)
        process.setChildProcessModifier(options.childSetup);
#endif
    if (!options.workingDirectory.isEmpty())
        process.setWorkingDirectory(options.workingDirectory);
    process.start();
    JoinRun run;
    // Input goes only to a program that started within 60 s; closing stdin lets a program reading
    // it see the end.
    if (process.waitForStarted(60000)) {
        process.write(options.input);
        process.closeWriteChannel();
    }
    // Until it ends, however long a busy machine makes it take: a joiner that hangs is ended by
    // the test's own time limit.
    if (!process.waitForFinished(-1)) {
        // If waiting fails the child is killed and the run returned without any of the fields
        // filled here.
        process.kill();
        process.waitForFinished();
        return run;
    }
    // A crash leaves finished false; the exit code means something only when finished is true.
    run.finished = process.exitStatus() == QProcess::NormalExit;
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

QStringList joinArgs(const QString &output, const QStringList &pages)
{
    // Options come first, then the input pages in the order given.
    return QStringList{"-o", output, "-out", "tiff", "-multi"} + pages;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A short write counts as failure.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList entriesOf(const QString &dir)
{
    // Hidden and system entries are listed too, sorted by name, without "." and "..".
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}
