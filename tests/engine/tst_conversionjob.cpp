#include "enginerun.h"
#include "processgone.h"
#include "testpdf.h"
#include "tifftools.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// The run as a job: several documents at once, the status of each entry, a Stop that stops, and
// batches that never wait for a click.
class TestConversionJob : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_in, m_temp, m_slowProgram;

    // Every file of a folder with a digest of what it holds (Ghostscript stamps each file with
    // the time it was written, so the bytes themselves never repeat).
    static QMap<QString, QByteArray> digests(const QString &folder)
    {
        QMap<QString, QByteArray> result;
        for (const QString &name : FilesIn(folder))
            result[name] = TiffContentDigest(folder + u'/' + name);
        return result;
    }

    QString freshOut(const QString &name)
    {
        const QString out = m_dir.filePath(name);
        QDir(out).removeRecursively();
        QDir().mkpath(out);
        return out;
    }

    // A batch of every kind: good, missing, not a PDF, damaged, good again.
    QStringList mixedBatch() const
    {
        return {m_in + QStringLiteral("/a.pdf"), m_in + QStringLiteral("/missing.pdf"),
                m_in + QStringLiteral("/text.pdf"), m_in + QStringLiteral("/damaged.pdf"),
                m_in + QStringLiteral("/b.pdf")};
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_in = m_dir.filePath(QStringLiteral("in"));
        m_temp = m_dir.filePath(QStringLiteral("temp"));
        QVERIFY(QDir().mkpath(m_in) && QDir().mkpath(m_temp));
        QVERIFY(WriteTestPdf(m_in + QStringLiteral("/a.pdf"), DistinctPages(3)));
        QVERIFY(WriteTestPdf(m_in + QStringLiteral("/b.pdf"), 2));
        QVERIFY(WriteTestPdf(m_in + QStringLiteral("/c.pdf"), 1));
        QVERIFY(WriteBytes(m_in + QStringLiteral("/text.pdf"), "just some text\n"));
        QVERIFY(WriteBytes(m_in + QStringLiteral("/damaged.pdf"), "%PDF-1.4\n1 0 obj << /Type /Catalog /Pages 2 0 R >>\n"));
        // a document that takes its renderer half a minute: marked by a comment after its end
        QVERIFY(WriteBytes(m_in + QStringLiteral("/slow.pdf"), ReadBytes(m_in + QStringLiteral("/b.pdf")) + "%SLOW\n"));

        m_slowProgram = m_dir.filePath(QStringLiteral("slow"));
        QVERIFY(QDir().mkpath(m_slowProgram + QStringLiteral("/ps")));
        QByteArray script = ReadBytes(QStringLiteral(QUORVANE_DIST_DIR "/ps/pdf2tiff2.sh"));
        script.replace("\ngs ", QStringLiteral("\nif grep -q SLOW current.pdf; then echo $$ > '%1/slow.pid'; sleep 30; fi\ngs ")
                                    .arg(m_dir.path())
                                    .toUtf8());
        QVERIFY(WriteBytes(m_slowProgram + QStringLiteral("/ps/pdf2tiff2.sh"), script));
    }

    void eachEntryTellsWhatBecameOfIt()
    {
        EngineRun r(m_temp);
        r.view.jobs.entries = mixedBatch();
        r.view.outputFolder = freshOut(QStringLiteral("status"));
        r.start();

        const QMap<int, QString> expected{{1, "Done, 3 pages"},
                                          {2, "Failed: could not be read"},
                                          {3, "Failed: not a PDF"},
                                          {4, "Failed: damaged PDF"},
                                          {5, "Done, 2 pages"}};
        QCOMPARE(r.view.statuses, expected);
        // each failure in its own box, in list order, then "Done."
        QStringList messages = r.dialogs.shown;
        messages.removeIf([](const QString &text) { return text.startsWith(QStringLiteral("REPORT: ")); });
        QCOMPARE(messages, QStringList({QStringLiteral("Could not create TIFF on ") + mixedBatch()[1],
                                        QStringLiteral("Could not create TIFF on ") + mixedBatch()[2],
                                        QStringLiteral("Could not create TIFF on ") + mixedBatch()[3],
                                        QStringLiteral("Done.")}));
        QVERIFY(!r.view.converting);
    }

    // Every document is told begun once, before its end, also one a renderer to spare would have
    // begun ahead of its turn but could not (not a PDF: refused, and told in its turn).
    void eachDocumentIsBegunOnceBeforeItEnds_data()
    {
        QTest::addColumn<int>("renderers");
        QTest::newRow("one renderer") << 1;
        QTest::newRow("two renderers") << 2;
    }
    void eachDocumentIsBegunOnceBeforeItEnds()
    {
        QFETCH(int, renderers);
        EngineRun r(m_temp);
        r.view.renderers = renderers;
        r.view.jobs.entries = mixedBatch();
        r.view.outputFolder = freshOut(QStringLiteral("begun%1").arg(renderers));
        r.start();
        for (int i = 1; i <= int(mixedBatch().size()); ++i) {
            const QString begun = QStringLiteral("%1 converting").arg(i);
            QCOMPARE(r.view.events.count(begun), 1);
            const qsizetype end = r.view.events.indexOf(QRegularExpression(QStringLiteral("%1 (converted|failed).*").arg(i)));
            QVERIFY2(end > r.view.events.indexOf(begun), qPrintable(r.view.events.join(u'|')));
        }
    }

    void severalAtOnceGiveTheSameFilesAsOneAtATime_data()
    {
        QTest::addColumn<bool>("multipage");
        QTest::newRow("one file per page") << false;
        QTest::newRow("multipage") << true;
    }
    void severalAtOnceGiveTheSameFilesAsOneAtATime()
    {
        QFETCH(bool, multipage);
        QMap<QString, QByteArray> results[2];
        QStringList shown[2];
        for (int renderers : {1, 2}) {
            EngineRun r(m_temp);
            r.view.renderers = renderers;
            if (multipage)
                r.view.select(4);
            r.view.jobs.entries = mixedBatch();
            r.view.outputFolder = freshOut(QStringLiteral("n%1").arg(renderers));
            r.start();
            results[renderers - 1] = digests(r.view.outputFolder);
            shown[renderers - 1] = WithoutStagingNames(r.dialogs.shown);
        }
        QCOMPARE(results[0].size(), multipage ? 2 : 5);
        QCOMPARE(results[1], results[0]);
        QCOMPARE(shown[1], shown[0]);
    }

    void stopEndsTheRunAtOnceAndKeepsWhatWasFinished()
    {
        QFile::remove(m_dir.filePath(QStringLiteral("slow.pid")));
        EngineRun r(m_temp, m_slowProgram);
        r.view.jobs.entries = {m_in + QStringLiteral("/a.pdf"), m_in + QStringLiteral("/slow.pdf"),
                               m_in + QStringLiteral("/b.pdf")};
        r.view.outputFolder = freshOut(QStringLiteral("stopped"));
        QTimer press;
        QObject::connect(&press, &QTimer::timeout, [&] {
            // the first document done, the second in its renderer
            if (r.view.statuses.value(1).startsWith(QStringLiteral("Done"))
                && r.view.statuses.value(2) == QStringLiteral("Converting")
                && QFile::exists(m_dir.filePath(QStringLiteral("slow.pid"))))
                r.run.stop();
        });
        press.start(50);
        QElapsedTimer clock;
        clock.start();
        r.start();

        QVERIFY2(clock.elapsed() < 20000, "the run waited for the renderer instead of ending it");
        QCOMPARE(r.dialogs.shown,
                 QStringList{QStringLiteral("Stopped. 1 of 3 documents were converted; the rest were not.")});
        QCOMPARE(FilesIn(r.view.outputFolder), QStringList({"a-001.tif", "a-002.tif", "a-003.tif"}));
        QCOMPARE(TiffPageCount(r.view.outputFolder + QStringLiteral("/a-003.tif")), 1);
        QCOMPARE(r.view.statuses, (QMap<int, QString>{{1, "Done, 3 pages"}, {2, "Stopped"}, {3, "Stopped"}}));
        const QByteArray renderer = ReadBytes(m_dir.filePath(QStringLiteral("slow.pid"))).trimmed();
        QVERIFY(!renderer.isEmpty());
        QTRY_VERIFY(ProcessGone(renderer));
        QVERIFY(!r.run.IsConverting());
        QCOMPARE(r.view.bar.text(), QStringLiteral("Progress Bar"));

        // and the next press starts a new run
        r.view.jobs.entries = {m_in + QStringLiteral("/b.pdf")};
        r.start();
        QCOMPARE(r.dialogs.shown.last(), QStringLiteral("Done."));
    }

    // A Stop that arrives while the run lets the window answer between two documents: the next
    // document's renderer is never started (or is ended), with one renderer and with two.
    void stopBetweenDocumentsStartsNoRenderer_data()
    {
        QTest::addColumn<int>("renderers");
        QTest::newRow("one renderer") << 1;
        QTest::newRow("two renderers") << 2;
    }

    void stopBetweenDocumentsStartsNoRenderer()
    {
        QFETCH(int, renderers);
        const QString pid = m_dir.filePath(QStringLiteral("slow.pid"));
        QFile::remove(pid);
        EngineRun r(m_temp, m_slowProgram);
        r.view.renderers = renderers;
        r.view.jobs.entries = {m_in + QStringLiteral("/a.pdf"), m_in + QStringLiteral("/slow.pdf"),
                               m_in + QStringLiteral("/b.pdf")};
        r.view.outputFolder = freshOut(QStringLiteral("stoppedBetween"));
        r.view.onStatus = [&](int position, const QString &status) {
            // the first document settled: Stop comes in with the next event the run lets through,
            // as the second one's turn begins
            if (position == 1 && status.startsWith(QStringLiteral("Done")))
                QTimer::singleShot(0, [&] { r.run.stop(); });
        };
        QElapsedTimer clock;
        clock.start();
        r.start();

        QVERIFY2(clock.elapsed() < 20000, "a renderer was started after Stop and waited for");
        QCOMPARE(r.dialogs.shown,
                 QStringList{QStringLiteral("Stopped. 1 of 3 documents were converted; the rest were not.")});
        QCOMPARE(FilesIn(r.view.outputFolder), QStringList({"a-001.tif", "a-002.tif", "a-003.tif"}));
        QCOMPARE(r.view.statuses, (QMap<int, QString>{{1, "Done, 3 pages"}, {2, "Stopped"}, {3, "Stopped"}}));
        if (QFile::exists(pid))
            QTRY_VERIFY(ProcessGone(ReadBytes(pid).trimmed()));
    }

    // Stop pressed while the run lets the window handle its events, at each of the run's own
    // passes: before the first document (1), and twice as each document's turn begins (2 and 3
    // for the first, 4 and 5 for the second, ...). Every document reported before keeps every
    // page; the one in hand and those after it leave nothing, staged or placed, and each
    // document is told exactly once what became of it.
    void stopLandsAtEachPassOfTheRun_data()
    {
        QTest::addColumn<int>("renderers");
        QTest::addColumn<bool>("multipage");
        QTest::addColumn<int>("pass");
        for (int renderers : {1, 2}) {
            for (bool multipage : {false, true}) {
                for (int pass = 1; pass <= 7; ++pass)
                    QTest::addRow("%d renderer(s), %s, pass %d", renderers, multipage ? "multipage" : "per page", pass)
                        << renderers << multipage << pass;
            }
        }
    }
    void stopLandsAtEachPassOfTheRun()
    {
        QFETCH(int, renderers);
        QFETCH(bool, multipage);
        QFETCH(int, pass);
        const int stoppedAt = std::max(1, pass / 2);
        const QString temp = freshOut(QStringLiteral("pass-temp"));
        EngineRun r(temp);
        r.view.renderers = renderers;
        if (multipage)
            r.view.select(4);
        r.view.jobs.entries = {m_in + QStringLiteral("/a.pdf"), m_in + QStringLiteral("/b.pdf"),
                               m_in + QStringLiteral("/c.pdf")};
        r.view.outputFolder = freshOut(QStringLiteral("pass"));
        r.view.onPass = [&](int at) {
            if (at == pass)
                r.run.stop(); // the click the window handles in this pass
        };
        r.start();

        const QList<QPair<QString, int>> documents{{"a", 3}, {"b", 2}, {"c", 1}};
        QStringList files, told;
        for (int i = 1; i <= 3; ++i) {
            const auto &[base, pages] = documents[i - 1];
            if (i < stoppedAt) {
                told.append(QStringLiteral("%1 converted %2").arg(i).arg(pages));
                if (multipage)
                    files.append(base + QStringLiteral(".tif"));
                for (int page = 1; !multipage && page <= pages; ++page)
                    files.append(base + QStringLiteral("-00%1.tif").arg(page));
            } else {
                told.append(QStringLiteral("%1 stopped").arg(i));
            }
        }
        QStringList ends = r.view.events;
        ends.removeIf([](const QString &event) {
            return !event.contains(QStringLiteral(" converted")) && !event.contains(QStringLiteral(" stopped"))
                && !event.contains(QStringLiteral(" failed"));
        });
        QCOMPARE(ends, told);
        QCOMPARE(r.view.summary, (RunSummary{3, stoppedAt - 1, 0, 0, stoppedAt}));
        QCOMPARE(FilesIn(r.view.outputFolder), files);
        for (const QString &file : std::as_const(files))
            QCOMPARE(TiffPageCount(r.view.outputFolder + u'/' + file), multipage ? documents[file.front().unicode() - 'a'].second : 1);
        QCOMPARE(r.dialogs.shown, QStringList{QStringLiteral("Stopped. %1 of 3 documents were converted; the rest were not.")
                                                  .arg(stoppedAt - 1)});
        // nothing staged is left for any document, rendered ahead or not
        QDirIterator staged(temp, {QStringLiteral("doc-*"), QStringLiteral("current*")},
                            QDir::AllEntries | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        QVERIFY2(!staged.hasNext(), qPrintable(staged.hasNext() ? staged.next() : QString()));
    }

    void anUnattendedBatchNeverWaitsForAClick()
    {
        EngineRun r(m_temp);
        r.view.dontStopForFailures = true;
        r.view.jobs.entries = mixedBatch();
        r.view.outputFolder = freshOut(QStringLiteral("unattended"));
        r.start();
        QCOMPARE(r.dialogs.shown, QStringList{QStringLiteral("Done. 2 converted, 3 failed: see the list")});
        QCOMPARE(r.view.statuses.value(2).left(8), QStringLiteral("Failed: "));
        QCOMPARE(r.view.statuses.value(3), QStringLiteral("Failed: not a PDF"));
        QCOMPARE(FilesIn(r.view.outputFolder).size(), 5);

        // with nothing failed, it ends as any run does
        r.view.jobs.entries = {m_in + QStringLiteral("/b.pdf")};
        r.start();
        QCOMPARE(r.dialogs.shown.last(), QStringLiteral("Done."));
    }

    // Two documents of one name into one folder: the later one wins whole. Pages of the earlier
    // one that the later did not replace go (this run wrote them), and the earlier one is told
    // replaced; a user's own files of that name are never touched.
    void aLaterDocumentOfTheSameNameWinsWhole_data()
    {
        QTest::addColumn<bool>("multipage");
        QTest::newRow("one file per page") << false;
        QTest::newRow("multipage") << true;
    }
    void aLaterDocumentOfTheSameNameWinsWhole()
    {
        QFETCH(bool, multipage);
        const QString other = m_dir.filePath(QStringLiteral("other"));
        QVERIFY(QDir().mkpath(other));
        QFile::remove(other + QStringLiteral("/a.pdf"));
        QVERIFY(QFile::copy(m_in + QStringLiteral("/b.pdf"), other + QStringLiteral("/a.pdf")));
        EngineRun r(m_temp);
        if (multipage)
            r.view.select(4);
        r.view.jobs.entries = {m_in + QStringLiteral("/a.pdf"), other + QStringLiteral("/a.pdf")};
        r.view.outputFolder = freshOut(QStringLiteral("same-name"));
        QVERIFY(WriteBytes(r.view.outputFolder + QStringLiteral("/a-notes.tif"), "the user's"));
        r.start();

        QCOMPARE(r.view.statuses.value(1), QStringLiteral("Replaced by a later document of the same name"));
        QCOMPARE(r.view.statuses.value(2), QStringLiteral("Done, 2 pages (replaced an earlier document's pages of the same name)"));
        QVERIFY(r.view.events.contains(QStringLiteral("1 replaced by 2")));
        QCOMPARE(r.view.summary, (RunSummary{2, 1, 0, 1, 0}));
        const QStringList files = multipage ? QStringList{"a-notes.tif", "a.tif"}
                                            : QStringList{"a-001.tif", "a-002.tif", "a-notes.tif"};
        QCOMPARE(FilesIn(r.view.outputFolder), files);
        // every page is the later document's: b.pdf's pages, not a.pdf's distinct ones
        QMap<QString, QByteArray> alone;
        {
            EngineRun b(m_temp);
            if (multipage)
                b.view.select(4);
            b.view.jobs.entries = {other + QStringLiteral("/a.pdf")};
            b.view.outputFolder = freshOut(QStringLiteral("same-name-alone"));
            b.start();
            alone = digests(b.view.outputFolder);
        }
        QMap<QString, QByteArray> now = digests(r.view.outputFolder);
        now.remove(QStringLiteral("a-notes.tif"));
        QCOMPARE(now, alone);
    }
};

QTEST_GUILESS_MAIN(TestConversionJob)
#include "tst_conversionjob.moc"
