#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>

// A file system of its own, small (tmpfs), mounted on a folder for as long as this lives, so a
// test can see what a full disk does. Mounting needs root: isMounted() says whether it is there
// (a test skips without it).
class SmallFileSystem
{
public:
    SmallFileSystem(const QString &folder, const QString &size)
        : m_folder(folder)
    {
        QDir().mkpath(folder);
        m_mounted = QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                                                 QStringLiteral("size=") + size, QStringLiteral("tmpfs"), folder})
                 == 0;
    }
    ~SmallFileSystem()
    {
        if (m_mounted)
            QProcess::execute(QStringLiteral("umount"), {m_folder});
    }
    SmallFileSystem(const SmallFileSystem &) = delete;
    SmallFileSystem &operator=(const SmallFileSystem &) = delete;

    bool isMounted() const { return m_mounted; }

    // Takes every byte still free (the write that fails says so); true once it is full.
    bool fill()
    {
        QFile filler(m_folder + QStringLiteral("/filler"));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
            return false;
        const QByteArray block(4096, 'f');
        while (filler.write(block) == block.size()) {
        }
        // A last part of a block may still fit.
        while (filler.write("f", 1) == 1) {
        }
        return true;
    }

private:
    QString m_folder;
    bool m_mounted = false;
};
