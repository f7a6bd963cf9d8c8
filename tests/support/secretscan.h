#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Where a secret can be seen from outside the program that holds it: the argument lists and
// environments of running processes, and files. A secret counts as seen as its own bytes or
// spelled out in hexadecimal (either case).
struct SecretScan
{
    explicit SecretScan(QByteArray secret);

    // "PID cmdline" or "PID environ" for every readable process that shows it.
    QStringList processesShowingIt() const;
    // Every file under `folder` (hidden ones too, followed into sub-folders) that holds it.
    QStringList filesHoldingIt(const QString &folder) const;
    // The running Ghostscript processes whose argument list contains `marker`.
    QList<qint64> ghostscriptsWith(const QByteArray &marker) const;

    bool shows(const QByteArray &bytes) const;

private:
    QList<QByteArray> m_forms;
};
