#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

struct JoinRun
{
    bool finished = false; // ended by itself, not crashed or timed out
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// The tiffjoin this build made.
QString builtTiffJoin();

struct JoinOptions
{
    QString program;                  // default: the built tiffjoin
    std::function<void()> childSetup; // runs in the child before exec (limits, user)
    QByteArray input;                 // its standard input
    QString workingDirectory;
};

// Runs tiffjoin with the argument vector `args`.
JoinRun runTiffJoin(const QStringList &args, const JoinOptions &options);
JoinRun runTiffJoin(const QStringList &args, const QString &program = QString(),
                    const std::function<void()> &childSetup = {});

// The arguments as the app passes them.
QStringList joinArgs(const QString &output, const QStringList &pages);

bool writeFile(const QString &path, const QByteArray &bytes);
QByteArray readFile(const QString &path); // empty when unreadable

// Names of all entries of `dir`, hidden ones included, sorted.
QStringList entriesOf(const QString &dir);
