// "Open with" on several PDFs starts the window program once per file: on Windows every start
// after the first hands its files to the window already open, through a named pipe of this user
// and session, and ends without a window of its own.
#include "singleinstance.h"
#include "windowfixture.h"

#include "joblistmodel.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class TestWindowsHandoff : public QObject
{
    Q_OBJECT

private slots:
    void aSecondStartHandsItsFilesToTheOpenWindow()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("tree/sub"))));
        for (const char *name : {"a.pdf", "b b.pdf", "tree/sub/y.pdf"}) {
            QFile file(dir.filePath(QString::fromLatin1(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        const auto native = [&dir](const char *name) { return QDir::toNativeSeparators(dir.filePath(QString::fromLatin1(name))); };

        WindowFixture fixture;
        Form1 &window = fixture.load();
        window.jobListModel()->append(QStringLiteral("C:\\already.pdf"));
        SingleInstance instance(SingleInstance::IntoWindow(window));
        QVERIFY(instance.isListening());
        // The user's SID and the logon session make the name.
        QVERIFY2(SingleInstance::SocketPath().startsWith(QStringLiteral("quorvane-window-S-1-")),
                 qPrintable(SingleInstance::SocketPath()));

        QProcess second;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        second.setProcessEnvironment(env);
        second.setWorkingDirectory(dir.path());
        second.setProgram(QStringLiteral(QUORVANE_WINDOW));
        second.setArguments({QStringLiteral("a.pdf"), native("b b.pdf"), QStringLiteral("tree")});
        second.start();
        // Answered by this window's event loop; the second start then ends, having shown no window.
        QTRY_COMPARE_WITH_TIMEOUT(second.state(), QProcess::NotRunning, 60000);
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        // Relative to where the second start ran; a folder added as a drop adds it.
        QTRY_COMPARE(window.jobListModel()->entries(),
                     (QStringList{QStringLiteral("C:\\already.pdf"), native("a.pdf"), native("b b.pdf"),
                                  native("tree/sub/y.pdf")}));
    }
};

QTEST_MAIN(TestWindowsHandoff)
#include "tst_windowshandoff.moc"
