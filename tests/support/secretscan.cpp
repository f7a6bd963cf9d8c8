#include "secretscan.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

namespace {

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList processIds()
{
    QStringList ids;
    for (const QString &name : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        name.toLongLong(&number);
        if (number)
            ids.append(name);
    }
    return ids;
}

} // namespace

SecretScan::SecretScan(QByteArray secret)
    : m_forms{secret, secret.toHex(), secret.toHex().toUpper()}
{
}

bool SecretScan::shows(const QByteArray &bytes) const
{
    for (const QByteArray &form : m_forms) {
        if (bytes.contains(form))
            return true;
    }
    return false;
}

QStringList SecretScan::processesShowingIt() const
{
    QStringList showing;
    for (const QString &id : processIds()) {
        for (const char *what : {"cmdline", "environ"}) {
            if (shows(readAll(QStringLiteral("/proc/%1/%2").arg(id, QLatin1String(what)))))
                showing.append(id + u' ' + QLatin1String(what));
        }
    }
    return showing;
}

QStringList SecretScan::filesHoldingIt(const QString &folder) const
{
    QStringList holding;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (shows(readAll(path)))
            holding.append(path);
    }
    return holding;
}

QList<qint64> SecretScan::ghostscriptsWith(const QByteArray &marker) const
{
    QList<qint64> found;
    for (const QString &id : processIds()) {
        const QByteArray cmdline = readAll(QStringLiteral("/proc/%1/cmdline").arg(id));
        const QByteArray program = cmdline.left(cmdline.indexOf('\0'));
        if ((program == "gs" || program.endsWith("/gs")) && cmdline.contains(marker))
            found.append(id.toLongLong());
    }
    return found;
}
