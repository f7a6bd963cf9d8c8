/*
 * Runs a real conversion of five documents of different kinds through one engine run and hands its
 * events at once to the test view and to two BatchEvents reporters, one writing plain lines and
 * one JSON, through FanOut. The run is stopped as the fifth document starts, so a single run
 * covers a conversion, three kinds of failure and a stop. The test then compares the event order,
 * the statuses the view words, the lines each reporter writes and the files produced.
 */
#include "batchevents.h"
#include "clidialogs.h"
#include "enginerun.h"
#include "resultreport.h"
#include "terminalprogress.h"
#include "testpdf.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <vector>

namespace {

// Hands every event to several listeners, in order.
class FanOut : public ConversionEvents
{
public:
    // The listeners are not owned; each must outlive every event sent through this FanOut.
    std::vector<ConversionEvents *> to;

    // Each override passes its arguments through unchanged to every listener.
    void runStarted(int n) override { each([&](ConversionEvents &e) { e.runStarted(n); }); }
    void documentStarted(int d) override { each([&](ConversionEvents &e) { e.documentStarted(d); }); }
    void pageProgress(int d, int p, int t) override { each([&](ConversionEvents &e) { e.pageProgress(d, p, t); }); }
    void documentConverted(int d, int p, const QStringList &f, bool r, const RenderNotes &n) override
    {
        each([&](ConversionEvents &e) { e.documentConverted(d, p, f, r, n); });
    }
    void documentFailed(int d, const DocumentFailure &f) override
    {
        each([&](ConversionEvents &e) { e.documentFailed(d, f); });
    }
    void documentStopped(int d) override { each([&](ConversionEvents &e) { e.documentStopped(d); }); }
    void runFinished(const RunSummary &s) override { each([&](ConversionEvents &e) { e.runFinished(s); }); }

private:
    // Calls f on each listener in the order of to, so an earlier listener has handled an event
    // before a later one hears of it.
    template<typename F>
    void each(F &&f)
    {
        for (ConversionEvents *listener : to)
            f(*listener);
    }
};

} // namespace

// One run of a batch of every kind, told as events in list order; the window's status column and
// the command line's lines and JSON are all worded from those same events.
class TestBatchEvents : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void aMixedBatchIsToldInListOrder()
    {
        // Inputs, outputs and the engine's temporary folder all live under this one folder.
        QVERIFY(m_dir.isValid());
        const QString in = m_dir.filePath(QStringLiteral("in"));
        const QString out = m_dir.filePath(QStringLiteral("out"));
        const QString temp = m_dir.filePath(QStringLiteral("temp"));
        QVERIFY(QDir().mkpath(in) && QDir().mkpath(out) && QDir().mkpath(temp));
        QVERIFY(WriteTestPdf(in + QStringLiteral("/good.pdf"), 3));
        // Starts like a PDF and ends after one object, so it is read as damaged; text.pdf has no
        // PDF header at all and fails as not a PDF.
        QVERIFY(WriteBytes(in + QStringLiteral("/damaged.pdf"), "%PDF-1.4\n1 0 obj << /Type /Catalog /Pages 2 0 R >>\n"));
        // One page that opens only with the password; the run is given none, so it fails as
        // password-protected.
        QVERIFY(WriteTestPdf(in + QStringLiteral("/locked.pdf"), {TestPage{}}, QStringLiteral("secret")));
        QVERIFY(WriteBytes(in + QStringLiteral("/text.pdf"), "just some text\n"));
        QVERIFY(WriteTestPdf(in + QStringLiteral("/last.pdf"), 1));
        const QStringList documents{in + QStringLiteral("/good.pdf"), in + QStringLiteral("/damaged.pdf"),
                                    in + QStringLiteral("/locked.pdf"), in + QStringLiteral("/text.pdf"),
                                    in + QStringLiteral("/last.pdf")};

        EngineRun r(temp);
        // A single renderer takes the documents one at a time.
        r.view.renderers = 1;
        // Failures do not end the run, so the documents after the damaged one are still reached.
        r.view.dontStopForFailures = true;
        r.view.jobs.entries = documents;
        r.view.outputFolder = out;
        // Stop as the last document's turn begins.
        r.view.onStatus = [&](int position, const QString &status) {
            if (position == 5 && status == QStringLiteral("Converting"))
                QTimer::singleShot(0, [&] { r.run.stop(); });
        };

        TerminalProgress progress(false);
        CliDialogs notes(true);
        QStringList plain, json;
        // The writers collect each report line in a list instead of printing it.
        ResultReport plainReport(false, false), jsonReport(true, false);
        plainReport.setWriter([&](const QString &line) { plain.append(line); });
        jsonReport.setWriter([&](const QString &line) { json.append(line); });
        BatchEvents plainLines(documents, plainReport, progress, notes, true);
        BatchEvents jsonLines(documents, jsonReport, progress, notes, true);
        FanOut events;
        // r.view is first, so its status column is set before either reporter hears of the same
        // event.
        events.to = {&r.view, &plainLines, &jsonLines};
        r.run.run(r.view.job(), events);

        using Reason = DocumentFailure::Reason;
        // Every event in list order, each document started before it ends, the stop as the last
        // document's outcome.
        QCOMPARE(r.view.events,
                 (QStringList{"started 5", "1 converting", "1 converted 3", "2 converting",
                              QStringLiteral("2 failed %1").arg(int(Reason::Damaged)), "3 converting",
                              QStringLiteral("3 failed %1").arg(int(Reason::PasswordProtected)), "4 converting",
                              QStringLiteral("4 failed %1").arg(int(Reason::NotPdf)), "5 converting", "5 stopped",
                              "finished 1 3 5"}));
        // what the renderer said in its own words comes with a failure it read
        QVERIFY(!r.view.failures.value(3).said.isEmpty());

        // The wording the window's status column shows for each of the five documents, keyed by
        // position.
        QCOMPARE(r.view.statuses, (QMap<int, QString>{{1, "Done, 3 pages"},
                                                      {2, "Failed: damaged PDF"},
                                                      {3, "Failed: password-protected PDF"},
                                                      {4, "Failed: not a PDF"},
                                                      {5, "Stopped"}}));
        // The stopped fifth document gives no plain line, so four lines for five documents.
        QCOMPARE(plain, (QStringList{"converted  3 pages  " + documents[0], "failed  damaged PDF  " + documents[1],
                                     "failed  password-protected PDF  " + documents[2],
                                     "failed  not a PDF  " + documents[3]}));
        // One JSON line each for the converted and the three failed documents.
        QCOMPARE(json.size(), 4);
        const QJsonObject first = QJsonDocument::fromJson(json[0].toUtf8()).object();
        QCOMPARE(first.value(QStringLiteral("status")).toString(), QStringLiteral("converted"));
        QCOMPARE(first.value(QStringLiteral("pages")).toInt(), 3);
        QCOMPARE(first.value(QStringLiteral("path")).toString(), documents[0]);
        for (int i = 1; i < 4; ++i) {
            const QJsonObject line = QJsonDocument::fromJson(json[i].toUtf8()).object();
            QCOMPARE(line.value(QStringLiteral("status")).toString(), QStringLiteral("failed"));
            // mid(8) drops the eight characters of "Failed: ", so the JSON reason must be the
            // window's wording after it: "Failed: damaged PDF" gives "damaged PDF".
            QCOMPARE(line.value(QStringLiteral("reason")).toString(), r.view.statuses.value(i + 1).mid(8));
            QCOMPARE(line.value(QStringLiteral("path")).toString(), documents[i]);
        }
        // Only good.pdf's three pages are written; the stopped document leaves none.
        QCOMPARE(FilesIn(out), QStringList({"good-001.tif", "good-002.tif", "good-003.tif"}));
    }
};

QTEST_GUILESS_MAIN(TestBatchEvents)
#include "tst_batchevents.moc"
