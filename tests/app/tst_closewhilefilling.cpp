/*
 * Runs its own executable a second time as a child, with a flag, the work folder and a state name.
 * The child opens the window offscreen and starts filling the job list. A zero-interval timer
 * closes the window as soon as the list holds an entry. The parent reads the child's standard
 * output and exit code. The output must begin with the closing line and never contain "went on",
 * and the exit code must be 0. For every state but "idle", the printed count must lie strictly
 * between 0 and the number of files made.
 */
#include "fakedialogs.h"
#include "form1.h"
#include "joblistmodel.h"
#include "joblistview.h"
#include "settingsstore.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <cstdio>

// Closing the window ends the program at once, whatever is filling the list at that moment. The
// window lives in a child process of the test, since closing it ends that process.
namespace {

// main takes the child branch only when this is argv[1] and exactly four arguments are present.
const char *ChildFlag = "--window-in-child";
// The number of files spread over the tree, and also the number of loose files dropped; the parent
// uses it as the upper bound for the count printed at closing.
constexpr int FilesInTree = 20000;

void dropOnto(Form1 &window, const QList<QUrl> &urls)
{
    // All three events are sent synchronously, so the stack-held mime data outlives every handler.
    // The view sees enter and move before the drop, in the same order a real drag delivers them.
    QMimeData data;
    data.setUrls(urls);
    QWidget *target = window.ListView1()->viewport();
    const QPoint at(40, 30);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &move);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
}

// The child: starts filling the list the given way and closes the window as soon as the list
// holds something. Prints what it did; "went on" only if closing did not end it.
int runWindow(const QString &work, const QString &state)
{
    // Settings are read and written only under the parent's temporary folder.
    UseSettingsFile(work + QStringLiteral("/settings.ini"));
    Form1Setup setup;
    setup.programFolder = work + QStringLiteral("/program");
    setup.random = [] { return 0.5; };
    setup.openUrl = [](const QUrl &) { return true; };
    auto dialogs = std::make_unique<FakeDialogs>();
    dialogs->inputAnswers.append(QStringLiteral("*"));
    // The folder answer points at the tree that initTestCase built in the parent, which is the
    // folder the scan reads.
    dialogs->folderAnswers.append(work + QStringLiteral("/tree"));
    Form1 window(setup, std::move(dialogs));
    window.show();

    // With interval 0 the check runs on every turn of the event loop, so it can catch the list
    // partly filled. In "idle" it closes at once, with a count of 0.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (state == u"idle" || window.jobListModel()->count() > 0) {
            std::printf("closing at %d\n", window.jobListModel()->count());
            // Flushed before close, because closing is expected to end the process and unflushed
            // output would be lost.
            std::fflush(stdout);
            window.close();
        }
    });
    watch.start(0);
    // Posted rather than run directly, so filling starts from inside the event loop that exec
    // begins below.
    QTimer::singleShot(0, &window, [&] {
        if (state == u"dropped folder") {
            dropOnto(window, {QUrl::fromLocalFile(work + QStringLiteral("/tree"))});
        } else if (state == u"dropped files") {
            QList<QUrl> urls;
            for (int i = 0; i < FilesInTree; ++i)
                urls.append(QUrl::fromLocalFile(work + QStringLiteral("/loose %1.pdf").arg(i)));
            dropOnto(window, urls);
        } else if (state == u"folder scan") {
            // The click runs the scan within this call, so the line after it is reached only if
            // closing mid-scan did not end the process.
            window.pushButton(4)->click();
            std::printf("went on\n"); // the scan returned to its caller
        }
    });
    const int code = QApplication::exec();
    std::printf("went on\n");
    // Reaching this line means exec returned, which is a failure. A normal code of 0 is mapped to
    // 3, so the parent's exit-code check fails as well.
    return code == 0 ? 3 : code;
}

} // namespace

class TestCloseWhileFilling : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_work.isValid());
        QVERIFY(QDir().mkpath(m_work.filePath(QStringLiteral("program"))));
        // Enough files, in enough folders, that filling the list takes many turns of the window.
        for (int i = 0; i < FilesInTree; ++i) {
            // Groups files by thousands: files 0 to 999 go in f0 and file 19999 goes in f19. Each
            // folder is made when its first file comes up.
            const QString folder = m_work.filePath(QStringLiteral("tree/f%1").arg(i / 1000));
            if (i % 1000 == 0)
                QVERIFY(QDir().mkpath(folder));
            QFile file(folder + QStringLiteral("/page %1.pdf").arg(i));
            // Opening for writing creates an empty file, and the QFile closes it when it goes out
            // of scope.
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
    }

    void closingEndsTheProgramAtOnce_data()
    {
        QTest::addColumn<QString>("state");
        QTest::newRow("nothing under way") << "idle";
        QTest::newRow("a dropped folder being read") << "dropped folder";
        QTest::newRow("many dropped files being added") << "dropped files";
        QTest::newRow("a folder scan") << "folder scan";
    }

    void closingEndsTheProgramAtOnce()
    {
        QFETCH(QString, state);
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(ChildFlag), m_work.path(), state});
        // Allows 60 seconds for the child to fill and close.
        QVERIFY(child.waitForFinished(60000));
        const QString output = QString::fromUtf8(child.readAllStandardOutput());
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QVERIFY2(output.startsWith(QStringLiteral("closing at ")), qPrintable(output));
        QVERIFY2(!output.contains(QStringLiteral("went on")), qPrintable(output));
        QCOMPARE(child.exitCode(), 0);
        if (state != u"idle") {
            // The output starts "closing at N", so section 2 split on spaces is the count N.
            const int listed = output.section(u' ', 2, 2).trimmed().toInt();
            QVERIFY2(listed > 0 && listed < FilesInTree, qPrintable(output)); // it was closed midway
        }
    }

private:
    QTemporaryDir m_work;
};

int main(int argc, char *argv[])
{
    if (argc == 4 && qstrcmp(argv[1], ChildFlag) == 0) {
        // Set before QApplication is built, so the child needs no display.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        return runWindow(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    }
    QApplication app(argc, argv);
    TestCloseWhileFilling test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_closewhilefilling.moc"
