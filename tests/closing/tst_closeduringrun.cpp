#include "fakedialogs.h"
#include "form1.h"
#include "joblistmodel.h"
#include "processgone.h"
#include "settingsstore.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>

// Closing the window in the middle of a run ends the program at once, and the rendering script
// with whatever it started goes with it. The window lives in a child process of the test, since
// closing it ends that process.
namespace {

const char *ChildFlag = "--window-in-child";

// The child: a window whose rendering script never finishes on its own. As soon as the script
// is running, the window is closed; or, with `signal`, the test ends the program by it.
int runWindow(const QString &work, bool closeWindow)
{
    UseSettingsFile(work + QStringLiteral("/settings.ini"));
    Form1Setup setup;
    setup.programFolder = work + QStringLiteral("/program");
    setup.random = [] { return 0.5; };
    setup.openUrl = [](const QUrl &) { return true; };
    Form1 window(setup, std::make_unique<FakeDialogs>());
    window.engine().setTempFolder(work + QStringLiteral("/temp"));
    window.jobListModel()->append(work + QStringLiteral("/in.pdf"));
    window.option(5)->setChecked(true);
    window.Text1()->setText(work + QStringLiteral("/out"));
    window.show();

    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (closeWindow && QFile::exists(work + QStringLiteral("/renderer.pid")))
            window.close();
    });
    watch.start(20);
    QTimer::singleShot(0, &window, &Form1::PushButton2_Click);
    QApplication::exec();
    return 3; // only reached if closing did not end the program
}

} // namespace

class TestCloseDuringRun : public QObject
{
    Q_OBJECT

private slots:
    void endingTheProgramEndsTheRenderer_data()
    {
        QTest::addColumn<int>("signal"); // 0: the window's close button
        QTest::newRow("closing the window") << 0;
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT (Ctrl-C)") << int(SIGINT);
        QTest::newRow("SIGHUP (logout)") << int(SIGHUP);
    }
    void endingTheProgramEndsTheRenderer()
    {
        QFETCH(int, signal);
        QTemporaryDir work;
        QVERIFY(QDir().mkpath(work.filePath(QStringLiteral("program/ps"))));
        QVERIFY(QDir().mkpath(work.filePath(QStringLiteral("out"))));
        QVERIFY(QDir().mkpath(work.filePath(QStringLiteral("temp"))));
        QFile pdf(work.filePath(QStringLiteral("in.pdf")));
        QVERIFY(pdf.open(QIODevice::WriteOnly));
        pdf.write("%PDF-1.4\n"); // only a PDF reaches the renderer
        pdf.close();
        // A renderer that would write a page after a minute, unless it is ended first.
        QFile script(work.filePath(QStringLiteral("program/ps/pdf2tiff2.sh")));
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("(sleep 60; touch current00001.tif '%1/late') &\n"
                                    "echo $! > '%1/renderer.tmp'; mv '%1/renderer.tmp' '%1/renderer.pid'\nwait\n")
                         .arg(work.path())
                         .toUtf8());
        script.close();

        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QString::fromLatin1(ChildFlag), work.path(), signal ? QStringLiteral("wait") : QStringLiteral("close")});
        if (signal) {
            QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(work.filePath(QStringLiteral("renderer.pid"))), 20000);
            ::kill(pid_t(child.processId()), signal);
        }
        QVERIFY(child.waitForFinished(20000));
        if (!signal) {
            QCOMPARE(child.exitStatus(), QProcess::NormalExit);
            QCOMPARE(child.exitCode(), 0);
        }

        QFile pidFile(work.filePath(QStringLiteral("renderer.pid")));
        QVERIFY(pidFile.open(QIODevice::ReadOnly));
        const QByteArray renderer = pidFile.readAll().trimmed();
        QVERIFY(!renderer.isEmpty());
        QTRY_VERIFY(ProcessGone(renderer));
        QVERIFY(!QFile::exists(work.filePath(QStringLiteral("late"))));
        QVERIFY(QDir(work.filePath(QStringLiteral("out"))).isEmpty());
    }
};

int main(int argc, char *argv[])
{
    if (argc == 4 && qstrcmp(argv[1], ChildFlag) == 0) {
        QApplication app(argc, argv);
        return runWindow(QString::fromLocal8Bit(argv[2]), qstrcmp(argv[3], "close") == 0);
    }
    QCoreApplication app(argc, argv);
    TestCloseDuringRun test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_closeduringrun.moc"
