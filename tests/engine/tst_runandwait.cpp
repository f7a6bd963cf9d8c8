/*
 * Checks RunAndWait, which runs a program with an argument list, keeps the event loop going while
 * it waits and returns the exit code. It also checks, with worked numbers, the pure helpers that
 * shape the progress bar during a long wait. The trailing arguments pass a bar, its text and the
 * creep's start and count; FakeBar records what is set on it. Three tests check that ending a run,
 * from inside or from outside, also ends what the script started.
 */
#include "childprocess.h"
#include "creep.h"
#include "processgone.h"
#include "runandwait.h"

#include "fakeview.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>

class TestRunAndWait : public QObject
{
    Q_OBJECT

private slots:
    void creepStepAndCap_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("count"); // 0: no count given
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("cap");
        // In these rows the step is 10 over the count when one is given (10/4 = 2.5 gives 2, 10/1
        // gives 10, 10/2 gives 5). When none is given it is a tenth of what is left below 100
        // (60/10 = 6, 5/10 = 0.5 gives 0).
        QTest::newRow("S=50, C=4: 2.5 rounds to even") << 50 << 4 << 2 << 73;
        // Each cap is the start plus nine unrounded steps: 50 + 22.5 gives 73, 100 + 90 gives 190,
        // 40 + 54 gives 94, 95 + 4.5 gives 100.
        QTest::newRow("S=100, C=1") << 100 << 1 << 10 << 190;
        QTest::newRow("S=20, C=2: 5") << 20 << 2 << 5 << 65;
        QTest::newRow("no count") << 40 << 0 << 6 << 94;
        QTest::newRow("no count, 0.5 to even") << 95 << 0 << 0 << 100;
    }
    void creepStepAndCap()
    {
        QFETCH(int, start);
        QFETCH(int, count);
        QFETCH(int, step);
        QFETCH(int, cap);
        const Creep creep = ComputeCreep(start, count ? std::optional<int>(count) : std::nullopt);
        QCOMPARE(creep.step, step);
        QCOMPARE(creep.cap, cap);
    }

    void creepMovesEvery150PollsUpToTheCap()
    {
        // A value comes only on polls 50, 200, 350 and every 150th poll after, each a step of 2
        // above the last, starting from 50. By poll 15050, 100 steps on, the value has stopped at
        // the cap of 73.
        QCOMPARE(CreepValue(49, 50, 4), std::nullopt);
        QCOMPARE(CreepValue(50, 50, 4), 50);  // about 5 s
        QCOMPARE(CreepValue(51, 50, 4), std::nullopt);
        QCOMPARE(CreepValue(200, 50, 4), 52); // about 20 s
        QCOMPARE(CreepValue(350, 50, 4), 54); // about 35 s
        QCOMPARE(CreepValue(50 + 150 * 100, 50, 4), 73);
    }

    void waitText()
    {
        // There is no text before poll 50. From then on the counter is the poll minus 50 (57 gives
        // 7), and without a bar text only the wait part is shown.
        QCOMPARE(WaitText(QStringLiteral("Processing: a.pdf"), 49), std::nullopt);
        QCOMPARE(WaitText(QStringLiteral("Processing: a.pdf"), 50), QStringLiteral("Processing: a.pdf, Please wait.. 0"));
        QCOMPARE(WaitText(QString(), 57), QStringLiteral("Please wait.. 7"));
    }

    void windowStyles_data()
    {
        QTest::addColumn<int>("given");
        QTest::addColumn<int>("used");
        // 0 and 6 pass through; 7, -1 and no value at all become 6.
        QTest::newRow("hidden") << 0 << 0;
        QTest::newRow("minimised") << 6 << 6;
        QTest::newRow("7") << 7 << 6;
        QTest::newRow("-1") << -1 << 6;
    }
    void windowStyles()
    {
        QFETCH(int, given);
        QFETCH(int, used);
        QCOMPARE(NormalizeWindowStyle(given), used);
        QCOMPARE(NormalizeWindowStyle(std::nullopt), 6);
    }

    void returnsTheExitCode()
    {
        QCOMPARE(RunAndWait(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("exit 3")}), 3);
        QCOMPARE(RunAndWait(QStringLiteral("/bin/true"), {}), 0);
    }

    void aProgramThatCannotStartGivesANegativeValue()
    {
        QTemporaryDir dir;
        const int result = RunAndWait(dir.filePath(QStringLiteral("no-such-program")), {});
        QVERIFY(result < 0);
        // A start that fails gives a negative number with fixed upper 16 bits, never one of the 0
        // to 255 statuses a process can exit with.
        QCOMPARE(unsigned(result) & 0xFFFF0000u, 0x80040000u);
    }

    void argumentsReachTheProgramUntouched()
    {
        // Paths with blanks, quotes and shell characters travel as they are.
        QTemporaryDir dir;
        const QString out = dir.filePath(QStringLiteral("out"));
        // The inner shell writes $1 verbatim to $2, with "sh" as $0. The file matching tricky
        // shows that nothing split or expanded the arguments on the way.
        const QString tricky = QStringLiteral("a b \"c\" $HOME; rm -rf x `y` 'z'");
        QCOMPARE(RunAndWait(QStringLiteral("/bin/sh"),
                            {QStringLiteral("-c"), QStringLiteral("printf '%s' \"$1\" > \"$2\""), QStringLiteral("sh"),
                             tricky, out}),
                 0);
        QFile f(out);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(f.readAll()), tricky);
    }

    void windowKeepsHandlingEventsWhileWaiting()
    {
        bool handled = false;
        // The timer is due at 50 ms while the child sleeps 0.4 s, so handled is set only if
        // RunAndWait runs the event loop during its wait.
        QTimer::singleShot(50, [&] { handled = true; });
        RunAndWait(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("sleep 0.4")});
        QVERIFY(handled);
    }

    void barTextIsRestoredAfterwards()
    {
        FakeBar bar;
        // The given text is put back after the run; with an empty text the bar ends showing
        // "Progress Bar".
        RunAndWait(QStringLiteral("/bin/true"), {}, 0, &bar, QStringLiteral("Processing: a.pdf"), 50, 4);
        QCOMPARE(bar.text(), QStringLiteral("Processing: a.pdf"));
        RunAndWait(QStringLiteral("/bin/true"), {}, 0, &bar, QString(), 50, 4);
        QCOMPARE(bar.text(), QStringLiteral("Progress Bar"));
    }

    void killAllEndsAScriptAndWhatItStarted()
    {
        // The window closing mid-run: the script and the renderer it started both go.
        QTemporaryDir dir;
        const QString pids = dir.filePath(QStringLiteral("pids"));
        QTimer::singleShot(300, [] { ChildProcess::killAll(); });
        const int code = RunAndWait(QStringLiteral("/bin/sh"),
                                    {QStringLiteral("-c"), QStringLiteral("sleep 30 & echo $! > \"$1\"; wait"),
                                     QStringLiteral("sh"), pids});
        QCOMPARE(code, 1); // killed, not a normal end
        QFile file(pids);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The file holds the background sleep's pid; QTRY_VERIFY retries because the grandchild
        // may take a moment to go.
        const QByteArray grandchild = file.readAll().trimmed();
        QVERIFY(!grandchild.isEmpty());
        QTRY_VERIFY(ProcessGone(grandchild));
    }

    void aLongWaitTellsTheUserAndCreeps()
    {
        // Past five seconds the bar says to wait and counts on; with a start value it climbs.
        FakeBar bar;
        // 5.6 s passes poll 50, where the wait text and the creep's first value appear. The next
        // creep poll, 200, is about 20 s away, so one value is all this run can show.
        RunAndWait(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("sleep 5.6")}, 0, &bar,
                   QStringLiteral("Processing: a.pdf"), 50, 4);
        QVERIFY2(bar.texts.contains(QStringLiteral("Processing: a.pdf, Please wait.. 0")), qPrintable(bar.texts.join(u'|')));
        QVERIFY(bar.values.contains(50)); // the creep's first value, at poll 50
        QCOMPARE(bar.text(), QStringLiteral("Processing: a.pdf"));
    }

    void endingTheScriptEndsWhatItStarted()
    {
        // The script is ended from outside (a kill of the script): its renderer goes with it.
        QTemporaryDir dir;
        const QString pids = dir.filePath(QStringLiteral("pids"));
        // The first line is the script's own pid. SIGKILL sent to it alone must still take the
        // sleep it started.
        QTimer::singleShot(300, [&] {
            QFile file(pids);
            if (file.open(QIODevice::ReadOnly))
                ::kill(pid_t(file.readLine().trimmed().toLongLong()), SIGKILL);
        });
        RunAndWait(QStringLiteral("/bin/sh"),
                   {QStringLiteral("-c"), QStringLiteral("sleep 30 & echo $$ > \"$1\"; echo $! >> \"$1\"; wait"),
                    QStringLiteral("sh"), pids});
        QFile file(pids);
        QVERIFY(file.open(QIODevice::ReadOnly));
        file.readLine();
        const QByteArray grandchild = file.readLine().trimmed();
        QVERIFY(!grandchild.isEmpty());
        QTRY_VERIFY(ProcessGone(grandchild));
    }

    void theShippedScriptEndsGhostscriptWhenEnded()
    {
        // A stand-in Ghostscript that would run for a minute, started by the shipped script.
        QTemporaryDir dir;
        const QString bin = dir.filePath(QStringLiteral("bin"));
        QVERIFY(QDir().mkpath(bin));
        QFile gs(bin + QStringLiteral("/gs"));
        QVERIFY(gs.open(QIODevice::WriteOnly));
        // gs writes its pid and then execs sleep, so the recorded pid is the sleeping process
        // itself.
        gs.write(QStringLiteral("#!/bin/sh\necho $$ > '%1/gs.pid'\nexec sleep 60\n").arg(dir.path()).toUtf8());
        gs.close();
        gs.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        QVERIFY(QFile::copy(QStringLiteral(QUORVANE_DIST_DIR "/ps/pdf2tiff2.sh"), dir.filePath(QStringLiteral("pdf2tiff2.sh"))));

        QProcess script;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PATH"), bin + u':' + env.value(QStringLiteral("PATH")));
        script.setProcessEnvironment(env);
        script.setWorkingDirectory(dir.path());
        script.start(QStringLiteral("/bin/sh"), {dir.filePath(QStringLiteral("pdf2tiff2.sh"))});
        const auto rendererPid = [&] {
            QFile pid(dir.filePath(QStringLiteral("gs.pid")));
            return pid.open(QIODevice::ReadOnly) ? pid.readAll().trimmed() : QByteArray();
        };
        // The script is ended only once gs has written its pid, so the signal arrives while gs
        // runs.
        QTRY_VERIFY(!rendererPid().isEmpty());
        const QByteArray renderer = rendererPid();
        script.terminate(); // SIGTERM to the script alone, as a kill of it would send
        QVERIFY(script.waitForFinished(5000));
        // Only the script got SIGTERM, so gs going away shows that the script ended it.
        QTRY_VERIFY(ProcessGone(renderer));
    }
};

QTEST_GUILESS_MAIN(TestRunAndWait)
#include "tst_runandwait.moc"
