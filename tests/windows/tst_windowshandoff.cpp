// A second start of the window program on Windows hands its files to the window already open,
// through a named pipe of this user and session, and ends without a window of its own.
#include "singleinstance.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class TestWindowsHandoff : public QObject
{
    Q_OBJECT

private slots:
    void aSecondStartHandsItsFilesOver()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        for (const char *name : {"a.pdf", "b b.pdf"}) {
            QFile file(dir.filePath(QString::fromLatin1(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QStringList list{QStringLiteral("C:\\already.pdf")};
        SingleInstance instance([&list](const QStringList &paths) {
            list += paths;
            return true;
        });
        QVERIFY(instance.isListening());
        // The user's SID and the session make the name.
        QVERIFY2(SingleInstance::SocketPath().startsWith(QStringLiteral("quorvane-window-S-1-")),
                 qPrintable(SingleInstance::SocketPath()));

        QProcess second;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        second.setProcessEnvironment(env);
        second.setWorkingDirectory(dir.path());
        second.setProgram(QStringLiteral(QUORVANE_WINDOW));
        second.setArguments({QStringLiteral("a.pdf"), QStringLiteral("b b.pdf")});
        second.start();
        // Answered by this event loop; the second start then ends, having shown no window.
        QTRY_COMPARE_WITH_TIMEOUT(second.state(), QProcess::NotRunning, 60000);
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(list, (QStringList{QStringLiteral("C:\\already.pdf"), QDir::toNativeSeparators(dir.filePath(QStringLiteral("a.pdf"))),
                                    QDir::toNativeSeparators(dir.filePath(QStringLiteral("b b.pdf")))}));
    }
};

QTEST_GUILESS_MAIN(TestWindowsHandoff)
#include "tst_windowshandoff.moc"
