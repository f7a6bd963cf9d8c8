#include "barwidget.h"
#include "enginecontext.h"
#include "enginerun.h"
#include "joblistmodel.h"
#include "joblistview.h"
#include "processgone.h"
#include "testpdf.h"
#include "tifftools.h"
#include "windowfixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <functional>

using QStringMap = QMap<QString, QString>;

// A run as the window shows it: the button that stops it, Esc, the status column, and the
// remembered choice to go on past failures.
class TestWindowRun : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_in;

    QString pidFile() const { return m_dir.filePath(QStringLiteral("slow.pid")); }

    // A window whose renderer is the shipped script, held up for half a minute by a document
    // marked as slow; its output folder is a fresh one.
    Form1 &window(WindowFixture &f, const QString &outName)
    {
        QByteArray script = ReadBytes(QStringLiteral(QUORVANE_DIST_DIR "/ps/pdf2tiff2.sh"));
        script.replace("\ngs ", QStringLiteral("\nif grep -q SLOW current.pdf; then echo $$ > '%1'; sleep 30; fi\ngs ")
                                    .arg(pidFile())
                                    .toUtf8());
        f.writeFile(QStringLiteral("ps/pdf2tiff2.sh"), script);
        Form1 &w = f.load();
        QDir().mkpath(f.scratch(QStringLiteral("temp")));
        w.engine().setTempFolder(f.scratch(QStringLiteral("temp")));
        const QString out = f.scratch(outName);
        QDir().mkpath(out);
        w.Text1()->setText(out);
        return w;
    }

    // Presses "Start Converting" and, each time the run lets the window answer, asks `whenBusy`.
    static void runWatching(Form1 &w, const std::function<void()> &whenBusy)
    {
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, whenBusy);
        watch.start(50);
        w.pushButton(2)->click();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_in = m_dir.filePath(QStringLiteral("in"));
        QVERIFY(QDir().mkpath(m_in));
        QVERIFY(WriteTestPdf(m_in + QStringLiteral("/a.pdf"), 2));
        QVERIFY(WriteTestPdf(m_in + QStringLiteral("/b.pdf"), 1));
        QVERIFY(WriteBytes(m_in + QStringLiteral("/slow.pdf"), ReadBytes(m_in + QStringLiteral("/b.pdf")) + "%SLOW\n"));
        QVERIFY(WriteBytes(m_in + QStringLiteral("/text.pdf"), "only text\n"));
    }

    // Stop while the second document renders (by the button or Esc), or pressed as soon as the
    // first is done, so that it lands between the two; with one renderer and with two.
    void stopEndsTheRunAndKeepsWhatWasFinished_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::addColumn<bool>("between");
        QTest::addColumn<int>("renderers");
        for (int renderers : {1, 2}) {
            QTest::addRow("the button, %d renderer(s)", renderers) << false << false << renderers;
            QTest::addRow("Esc, %d renderer(s)", renderers) << true << false << renderers;
            QTest::addRow("between two documents, %d renderer(s)", renderers) << false << true << renderers;
        }
    }

    void stopEndsTheRunAndKeepsWhatWasFinished()
    {
        QFETCH(bool, escape);
        QFETCH(bool, between);
        QFETCH(int, renderers);
        QFile::remove(pidFile());
        WindowFixture f;
        f.store({{QStringLiteral("Renderers"), QString::number(renderers)}});
        Form1 &w = window(f, QStringLiteral("out"));
        f.shown();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.jobListModel()->append({m_in + QStringLiteral("/a.pdf"), m_in + QStringLiteral("/slow.pdf"),
                                  m_in + QStringLiteral("/b.pdf")});

        QString captionDuringRun;
        QString statusDuringRun;
        bool statusShown = false;
        QElapsedTimer clock;
        clock.start();
        // The first document told done: the click is queued, and the window handles it at the
        // run's next pass, before the second document's turn goes on.
        QMetaObject::Connection done;
        if (between) {
            done = connect(w.jobListModel(), &QAbstractItemModel::dataChanged, &w, [&] {
                if (captionDuringRun.isEmpty() && w.jobListModel()->status(1).startsWith(QStringLiteral("Done"))) {
                    captionDuringRun = w.pushButton(2)->text();
                    statusShown = !w.ListView1()->header()->isSectionHidden(1);
                    QTimer::singleShot(0, w.pushButton(2), &QPushButton::click);
                }
            });
        }
        runWatching(w, [&] {
            // the first document done, the second in its renderer
            if (between || !captionDuringRun.isEmpty() || !QFile::exists(pidFile())
                || !w.jobListModel()->status(1).startsWith(QStringLiteral("Done")))
                return;
            captionDuringRun = w.pushButton(2)->text();
            statusDuringRun = w.jobListModel()->status(2);
            statusShown = !w.ListView1()->header()->isSectionHidden(1);
            if (escape)
                QTest::keyClick(w.ListView1(), Qt::Key_Escape);
            else
                w.pushButton(2)->click();
        });

        disconnect(done);
        QVERIFY2(clock.elapsed() < 20000, "the run waited for the renderer instead of ending it");
        QCOMPARE(captionDuringRun, QStringLiteral("Stop Converting"));
        if (!between)
            QCOMPARE(statusDuringRun, QStringLiteral("Converting"));
        QVERIFY(statusShown);
        QCOMPARE(f.dialogs->shown,
                 QStringList{QStringLiteral("Stopped. 1 of 3 documents were converted; the rest were not.")});
        QCOMPARE(FilesIn(f.scratch(QStringLiteral("out"))), QStringList({"a-001.tif", "a-002.tif"}));
        QCOMPARE(w.jobListModel()->status(1), QStringLiteral("Done, 2 pages"));
        QCOMPARE(w.jobListModel()->status(2), QStringLiteral("Stopped"));
        QCOMPARE(w.jobListModel()->status(3), QStringLiteral("Stopped"));
        QCOMPARE(w.pushButton(2)->text(), QStringLiteral("Start Converting"));
        // The slow renderer ran (with two renderers it may have started ahead) and is gone.
        const QByteArray renderer = ReadBytes(pidFile()).trimmed();
        QVERIFY(between || !renderer.isEmpty());
        if (!renderer.isEmpty())
            QTRY_VERIFY(ProcessGone(renderer));
    }

    void escapeOutsideARunDoesNothing()
    {
        WindowFixture f;
        Form1 &w = window(f, QStringLiteral("idle"));
        f.shown();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTest::keyClick(w.ListView1(), Qt::Key_Escape);
        QVERIFY(f.dialogs->shown.isEmpty());
        QCOMPARE(w.pushButton(2)->text(), QStringLiteral("Start Converting"));
    }

    // Off by default: a box for each failure, as always. On: the failure is told in the list and
    // in one summary. The choice is remembered for the next start.
    void failuresStopTheRunUnlessTheUserSaysOtherwise_data()
    {
        QTest::addColumn<bool>("dontStop");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("off, as by default")
            << false << QStringList{QStringLiteral("Could not create TIFF on %1/text.pdf"), QStringLiteral("Done.")};
        QTest::newRow("on") << true << QStringList{QStringLiteral("Done. 1 converted, 1 failed: see the list")};
    }

    void failuresStopTheRunUnlessTheUserSaysOtherwise()
    {
        QFETCH(bool, dontStop);
        QFETCH(QStringList, shown);
        WindowFixture f;
        {
            Form1 &first = window(f, QStringLiteral("first"));
            QVERIFY(!first.dontStopBox()->isChecked());
            if (dontStop)
                first.dontStopBox()->click();
        }
        QCOMPARE(f.stored(QStringLiteral("DontStopForFailures")), dontStop ? QStringLiteral("1") : QStringLiteral("<absent>"));

        Form1 &w = window(f, QStringLiteral("failures"));
        QCOMPARE(w.dontStopBox()->isChecked(), dontStop);
        w.jobListModel()->append({m_in + QStringLiteral("/b.pdf"), m_in + QStringLiteral("/text.pdf")});
        w.pushButton(2)->click();

        for (QString &text : shown)
            text.replace(QStringLiteral("%1"), m_in);
        QCOMPARE(f.dialogs->shown, shown);
        QCOMPARE(w.jobListModel()->status(1), QStringLiteral("Done, 1 page"));
        QCOMPARE(w.jobListModel()->status(2), QStringLiteral("Failed: not a PDF"));
        QCOMPARE(FilesIn(f.scratch(QStringLiteral("failures"))), QStringList{"b-001.tif"});
    }

    // The profile and resolution come back as they were stored; what cannot be read gives
    // today's colour pages at 300 dpi.
    void profileIsRestored_data()
    {
        QTest::addColumn<QMap<QString, QString>>("stored");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("dpi");
        QTest::addColumn<bool>("dpiEditable");
        QTest::addColumn<QStringList>("scriptArguments");
        QTest::newRow("nothing stored") << QMap<QString, QString>{} << "Colour" << 300 << true << QStringList{};
        QTest::newRow("greyscale at 200") << QMap<QString, QString>{{"Profile", "greyscale"}, {"Resolution", "200"}}
                                          << "Greyscale" << 200 << true << QStringList{"tiffgray", "200", "lzw"};
        QTest::newRow("fax keeps its own") << QMap<QString, QString>{{"Profile", "fax"}, {"Resolution", "200"}} << "Fax"
                                           << 204 << false << QStringList{"tiffg3", "204x196", "g3"};
        QTest::newRow("unreadable") << QMap<QString, QString>{{"Profile", "sepia"}, {"Resolution", "5000"}} << "Colour"
                                    << 300 << true << QStringList{};
        QTest::newRow("resolution not a number")
            << QMap<QString, QString>{{"Profile", "black-and-white"}, {"Resolution", "high"}} << "Black and white" << 300
            << true << QStringList{"tiffg4", "300", "g4"};
    }

    void profileIsRestored()
    {
        QFETCH(QStringMap, stored);
        QFETCH(QString, shown);
        QFETCH(int, dpi);
        QFETCH(bool, dpiEditable);
        QFETCH(QStringList, scriptArguments);
        WindowFixture f;
        f.store(stored);
        Form1 &w = f.load();
        QCOMPARE(w.profileBox()->currentText(), shown);
        QCOMPARE(w.resolutionBox()->value(), dpi);
        QCOMPARE(w.resolutionBox()->isEnabled(), dpiEditable);
        QCOMPARE(w.imageProfile().scriptArguments(), scriptArguments);
    }

    // A choice is stored when it is made; a profile of fixed resolution shows its own without
    // forgetting the user's, and the run takes the profile shown.
    void profileIsRememberedAndUsed()
    {
        WindowFixture f;
        {
            Form1 &w = window(f, QStringLiteral("unused"));
            w.profileBox()->setCurrentText(QStringLiteral("Greyscale"));
            w.resolutionBox()->setValue(150);
            QCOMPARE(f.stored(QStringLiteral("Profile")), QStringLiteral("greyscale"));
            QCOMPARE(f.stored(QStringLiteral("Resolution")), QStringLiteral("150"));
            w.profileBox()->setCurrentText(QStringLiteral("Screen"));
            QCOMPARE(w.resolutionBox()->value(), 150); // the screen's own, as it happens
            w.profileBox()->setCurrentText(QStringLiteral("Fax"));
            QCOMPARE(w.resolutionBox()->value(), 204);
            QCOMPARE(f.stored(QStringLiteral("Resolution")), QStringLiteral("150"));
            w.profileBox()->setCurrentText(QStringLiteral("Greyscale"));
            QCOMPARE(w.resolutionBox()->value(), 150);
        }
        Form1 &w = window(f, QStringLiteral("grey"));
        QCOMPARE(w.profileBox()->currentText(), QStringLiteral("Greyscale"));
        QCOMPARE(w.resolutionBox()->value(), 150);
        w.jobListModel()->append(QStringList{m_in + QStringLiteral("/b.pdf")});
        w.pushButton(2)->click();
        QCOMPARE(f.dialogs->shown, QStringList{QStringLiteral("Done.")});
        const TiffPage page = ReadTiffPage(f.scratch(QStringLiteral("grey/b-001.tif")));
        QCOMPARE(page.samplesPerPixel, 1);
        QCOMPARE(page.bitsPerSample, 8);
        QCOMPARE(page.xResolution, 150.0f);
    }

    // The pages box: the pages written keep their numbers; what cannot be read converts nothing
    // and says why; a choice for one batch is not remembered for the next start.
    void pagesBoxChoosesThePages_data()
    {
        QTest::addColumn<QString>("pages");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("shown"); // {in}: the input folder
        QTest::newRow("all") << "All" << QStringList{"a-001.tif", "a-002.tif"} << "Done.";
        QTest::newRow("the second page") << " 2 " << QStringList{"a-002.tif"} << "Done.";
        QTest::newRow("past the end") << "3-" << QStringList{}
                                      << "Could not create TIFF on {in}/a.pdf (none of pages 3- is in it (2 pages))";
        QTest::newRow("not understood") << "2-1" << QStringList{}
                                        << "Pages to convert: a range runs from its lower page to its higher: \"2-1\"";
    }
    void pagesBoxChoosesThePages()
    {
        QFETCH(QString, pages);
        QFETCH(QStringList, files);
        QFETCH(QString, shown);
        WindowFixture f;
        {
            Form1 &w = window(f, QStringLiteral("pages"));
            w.pagesBox()->setText(pages);
            w.jobListModel()->append(QStringList{m_in + QStringLiteral("/a.pdf")});
            w.pushButton(2)->click();
            QCOMPARE(f.dialogs->shown.value(0), QString(shown).replace(QStringLiteral("{in}"), m_in));
            QCOMPARE(FilesIn(f.scratch(QStringLiteral("pages"))), files);
        }
        QCOMPARE(window(f, QStringLiteral("again")).pagesBox()->text(), QStringLiteral("All"));
    }

    // A status moves with its entry when the user reorders or removes entries after a run.
    void statusesMoveWithTheirEntries()
    {
        JobListModel jobs;
        jobs.append({"a", "b", "c"});
        jobs.setStatus(1, QStringLiteral("Done, 1 page"));
        jobs.setStatus(3, QStringLiteral("Failed: not a PDF"));
        jobs.swap(1, 3);
        QCOMPARE(jobs.status(1), QStringLiteral("Failed: not a PDF"));
        QCOMPARE(jobs.status(3), QStringLiteral("Done, 1 page"));
        jobs.removeAt(1);
        QCOMPARE(jobs.entries(), QStringList({"b", "a"}));
        QCOMPARE(jobs.status(1), QString());
        QCOMPARE(jobs.status(2), QStringLiteral("Done, 1 page"));
        QCOMPARE(jobs.data(jobs.index(1, 1), Qt::DisplayRole).toString(), QStringLiteral("Done, 1 page"));
        jobs.append(QStringList{"d"});
        QCOMPARE(jobs.status(3), QString());
    }
};

QTEST_MAIN(TestWindowRun)
#include "tst_windowrun.moc"
