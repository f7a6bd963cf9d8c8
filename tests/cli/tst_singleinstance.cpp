#include "singleinstance.h"
#include "windowfixture.h"

#include "conversionrun.h"
#include "joblistmodel.h"
#include "testpdf.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QRadioButton>
#include <QTimer>
#include <QTest>

// A second start of the window program hands its files to the window already open, through a
// socket only this user can reach.
class TestSingleInstance : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_in;

    QString runtime() const { return m_dir.filePath(QStringLiteral("runtime")); }

    // The window program started a second time, with these arguments, from the input folder.
    void startSecond(QProcess &process, const QStringList &arguments, const QString &runtimeFolder)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder);
        env.insert(QStringLiteral("TMPDIR"), m_dir.filePath(QStringLiteral("temp")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(m_in);
        process.setProgram(QStringLiteral(QUORVANE_WINDOW));
        process.setArguments(arguments);
        process.start();
    }

    static void end(QProcess &process)
    {
        process.kill();
        process.waitForFinished();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_in = m_dir.filePath(QStringLiteral("in"));
        QVERIFY(QDir().mkpath(m_in + QStringLiteral("/tree/sub")));
        QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("temp"))));
        QVERIFY(QDir().mkpath(runtime()));
        QVERIFY(QFile::setPermissions(runtime(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        for (const char *name : {"a.pdf", "tree/x.pdf", "tree/sub/y.pdf"}) {
            QFile file(m_in + u'/' + QString::fromLatin1(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        qputenv("XDG_RUNTIME_DIR", runtime().toLocal8Bit());
        qputenv("TMPDIR", m_dir.filePath(QStringLiteral("temp")).toLocal8Bit());
    }

    void secondStartHandsItsFilesToTheOpenWindow()
    {
        WindowFixture fixture;
        Form1 &window = fixture.load();
        SingleInstance instance(SingleInstance::IntoWindow(window));
        QVERIFY(instance.isListening());
        QVERIFY(SingleInstance::SocketPath().startsWith(runtime()));

        QProcess second;
        startSecond(second, {QStringLiteral("a.pdf"), QStringLiteral("tree")}, runtime());
        // Answered by this window's event loop, then the second start ends without a window.
        QTRY_COMPARE_WITH_TIMEOUT(second.state(), QProcess::NotRunning, 20000);
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        // Relative to where the second start ran; folders added as a drop adds them.
        QTRY_COMPARE(window.jobListModel()->entries(),
                     QStringList({m_in + QStringLiteral("/a.pdf"), m_in + QStringLiteral("/tree/x.pdf"),
                                  m_in + QStringLiteral("/tree/sub/y.pdf")}));
    }

    void refusedFilesOpenAWindowOfTheirOwn()
    {
        QStringList offered;
        SingleInstance instance([&](const QStringList &paths) {
            offered = paths;
            return false; // as while a conversion runs
        });
        QVERIFY(instance.isListening());

        QProcess second;
        startSecond(second, {QStringLiteral("a.pdf")}, runtime());
        QTRY_COMPARE_WITH_TIMEOUT(offered, QStringList{m_in + QStringLiteral("/a.pdf")}, 20000);
        // It goes on as a window of its own instead of ending.
        QTest::qWait(1500);
        QCOMPARE(second.state(), QProcess::Running);
        end(second);
    }

    void theWindowRefusesWhileItConverts()
    {
        WindowFixture fixture;
        QFile script(QStringLiteral(QUORVANE_DIST_DIR "/ps/pdf2tiff2.sh"));
        QVERIFY(script.open(QIODevice::ReadOnly));
        fixture.writeFile(QStringLiteral("ps/pdf2tiff2.sh"), script.readAll());
        Form1 &window = fixture.load();
        window.option(6)->click(); // beside the source
        const QString slow = m_dir.filePath(QStringLiteral("slow/slow.pdf"));
        QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("slow"))));
        QVERIFY(WriteTestPdf(slow, DistinctPages(40, QSize(612, 792))));
        window.jobListModel()->append(slow);
        SingleInstance instance(SingleInstance::IntoWindow(window));
        QVERIFY(instance.isListening());

        // The second start comes while the run renders; the run answers it from its own waits.
        QProcess second;
        bool refusedDuringRun = false;
        QTimer::singleShot(0, &window, [&] {
            QTimer::singleShot(300, &window, [&] { startSecond(second, {QStringLiteral("a.pdf")}, runtime()); });
            window.PushButton2_Click();
            refusedDuringRun = second.state() == QProcess::Running;
        });
        QTRY_VERIFY_WITH_TIMEOUT(!window.run().IsConverting() && second.state() != QProcess::Starting, 120000);
        QTest::qWait(500);
        QVERIFY(refusedDuringRun);
        QCOMPARE(second.state(), QProcess::Running); // a window of its own
        QCOMPARE(window.jobListModel()->entries(), QStringList{slow});
        end(second);
    }

    void aSocketOthersCouldPlantIsNeverUsed()
    {
        // A folder anyone may write to, with a socket waiting in it under the expected name.
        const QString shared = m_dir.filePath(QStringLiteral("shared"));
        QVERIFY(QDir().mkpath(shared));
        QVERIFY(QFile::setPermissions(shared, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                                  | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                                                  | QFile::WriteOther | QFile::ExeOther));
        QLocalServer planted;
        QVERIFY(planted.listen(shared + QStringLiteral("/quorvane-window")));
        int connections = 0;
        connect(&planted, &QLocalServer::newConnection, this, [&] { ++connections; });

        // Where the second start listens for a third, as it sees its environment.
        const QByteArray temporary = qgetenv("TMPDIR");
        qputenv("XDG_RUNTIME_DIR", shared.toLocal8Bit());
        qputenv("TMPDIR", m_dir.filePath(QStringLiteral("temp")).toLocal8Bit());
        const QString socket = SingleInstance::SocketPath();
        qputenv("XDG_RUNTIME_DIR", runtime().toLocal8Bit());
        qputenv("TMPDIR", temporary);
        QVERIFY(!socket.isEmpty());
        QVERIFY(!socket.startsWith(shared));

        QProcess second;
        startSecond(second, {QStringLiteral("a.pdf")}, shared);
        // It has a window of its own once it answers there: it tried no other socket first.
        const auto answers = [&] {
            QLocalSocket probe;
            probe.connectToServer(socket);
            return probe.waitForConnected(1000);
        };
        QTRY_VERIFY_WITH_TIMEOUT(answers(), 60000);
        QVERIFY(!planted.waitForNewConnection(0)); // nothing waiting to be taken either
        QCOMPARE(connections, 0);
        QCOMPARE(second.state(), QProcess::Running);
        end(second);
    }
};

QTEST_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
