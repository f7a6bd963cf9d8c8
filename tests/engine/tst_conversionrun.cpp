/*
 * Exercises the conversion run end to end over real PDFs, with Ghostscript and qpdf run as real
 * processes. Each test builds a Run harness over the staging folder, fills its view's job list and
 * output folder, calls start(), and then checks the dialogs shown, the bar and pointer values
 * recorded, the statuses, the events and the files left behind. initTestCase writes the shared
 * inputs once: two plain test PDFs, a two-page text PDF made by Ghostscript, and a
 * password-protected copy of it made by qpdf. init empties the output folder before every test, so
 * FilesIn(m_out) sees only that test's pages. Some tests pass a program folder whose renderer
 * script is written or patched to fail, hang or rewrite itself, and RecordingFinisher stands in
 * for the front end's per-document step.
 */
#include "documentfinisher.h"
#include "enginerun.h"
#include "minimalpdf.h"
#include "processgone.h"
#include "testpdf.h"
#include "tifftools.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

#include <unistd.h>

namespace {

// A front end's step for each converted document: what it was handed, and the documents it refuses.
class RecordingFinisher : public DocumentFinisher
{
public:
    // Records, under the document's number, the files handed over, the text outcome, and whether
    // every file existed at the moment of the call. The tests use 1 for the first entry. It
    // returns no failure unless the number is listed in refused.
    std::optional<DocumentFailure> finish(int document, const QStringList &files, const TextOutcome &text) override
    {
        handed[document] = files;
        texts[document] = text;
        // std::all_of over an empty list yields true, so a document handed no files still counts
        // as present.
        present[document] = std::all_of(files.cbegin(), files.cend(), [](const QString &f) { return QFile::exists(f); });
        if (!refused.contains(document))
            return std::nullopt;
        // The second string is the wording that appears after "Failed: " in the document's status,
        // as aFinishersRefusalIsAFailureOfTheRun checks.
        return DocumentFailure{DocumentFailure::Reason::PagesNotPlaced, QStringLiteral("pages could not be written: full"),
                               QStringLiteral("full")};
    }
    // Document numbers whose finish call returns a failure; left empty, every document is
    // accepted.
    QList<int> refused;
    // A document that never reaches finish has no key here, and
    // eachConvertedDocumentsTextReachesTheFinisher relies on that through handed.keys().
    QMap<int, QStringList> handed;
    QMap<int, bool> present; // every file there when it was handed over
    QMap<int, TextOutcome> texts;
};

} // namespace

// The "Start Converting" operation over real PDFs, with real Ghostscript.
class TestConversionRun : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // All three live under m_dir, so they go when the test object is destroyed. m_out is recreated
    // by init before each test; m_temp is the staging folder given to every Run.
    QString m_in, m_out, m_temp;

    using Run = EngineRun;

private slots:
    void initTestCase()
    {
        // Every path below is built from m_dir, so nothing can run if it failed to be created.
        QVERIFY(m_dir.isValid());
        m_in = m_dir.filePath(QStringLiteral("in"));
        m_out = m_dir.filePath(QStringLiteral("out"));
        m_temp = m_dir.filePath(QStringLiteral("temp"));
        // m_out is not made here; init makes it fresh for each test.
        QVERIFY(QDir().mkpath(m_in) && QDir().mkpath(m_temp));
        // One page and two pages; later tests rely on these counts, as in one-001.tif and
        // two-001.tif/two-002.tif.
        QVERIFY(WriteTestPdf(m_in + QStringLiteral("/one.pdf"), 1));
        QVERIFY(WriteTestPdf(m_in + QStringLiteral("/two.pdf"), 2));
        // Text on two pages, and the same locked.
        QVERIFY(WriteBytes(m_dir.filePath(QStringLiteral("text.ps")),
                           "%!PS\n/Helvetica findfont 20 scalefont setfont\n"
                           "72 700 moveto (Hello page one) show showpage\n72 700 moveto (Second page here) show showpage\n"));
        // Ghostscript turns the PostScript into a PDF whose text can be read back; a non-zero exit
        // fails setup, so gs must be on the PATH.
        QCOMPARE(QProcess::execute(QStringLiteral("gs"), {QStringLiteral("-q"), QStringLiteral("-dBATCH"), QStringLiteral("-dNOPAUSE"),
                                                          QStringLiteral("-sDEVICE=pdfwrite"),
                                                          QStringLiteral("-sOutputFile=") + m_in + QStringLiteral("/text.pdf"),
                                                          m_dir.filePath(QStringLiteral("text.ps"))}),
                 0);
        // Encrypts with user password "open sesame" and owner password "owner" using a 256-bit
        // key; the password-box rows answer with the user password.
        QCOMPARE(QProcess::execute(QStringLiteral("qpdf"), {QStringLiteral("--encrypt"), QStringLiteral("open sesame"), QStringLiteral("owner"),
                                                            QStringLiteral("256"), QStringLiteral("--"), m_in + QStringLiteral("/text.pdf"),
                                                            m_in + QStringLiteral("/locked-text.pdf")}),
                 0);
    }

    void init()
    {
        // removeRecursively also succeeds when the folder is missing; the folder is then recreated
        // empty.
        QDir(m_out).removeRecursively();
        QVERIFY(QDir().mkpath(m_out));
    }

    void anEmptyListChangesNothing()
    {
        // Built with only a staging folder, so the default program folder supplies the renderer
        // script.
        Run r(m_temp);
        r.view.outputFolder = m_out;
        r.start();
        // With no entries the only effect is this one dialog: the pointer never changes, the bar
        // is never touched, and the run is not left converting.
        QCOMPARE(r.dialogs.shown, QStringList{QStringLiteral("No files added.")});
        QVERIFY(r.view.pointers.isEmpty());
        QVERIFY(r.view.bar.values.isEmpty() && r.view.bar.texts.isEmpty());
        QVERIFY(!r.run.IsConverting());
    }

    // Three kinds of output folder text that do not name an existing directory; "FILE" is a marker
    // that the test replaces with the path of an existing file.
    void theOutputFolderMustExist_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        QTest::newRow("missing folder") << QStringLiteral("/no/such/folder");
        QTest::newRow("a file") << QStringLiteral("FILE");
    }
    void theOutputFolderMustExist()
    {
        QFETCH(QString, text);
        // The marker becomes a real regular file, so the check has to tell files from folders, not
        // just test for existence.
        if (text == u"FILE")
            text = m_in + QStringLiteral("/one.pdf");
        Run r(m_temp);
        r.view.jobs.entries = {m_in + QStringLiteral("/one.pdf")};
        r.view.outputFolder = text;
        r.start();
        // The check comes before any conversion: one dialog, no pointer change.
        QCOMPARE(r.dialogs.shown, QStringList{QStringLiteral("Folder does not exist. Please select another folder.")});
        QVERIFY(r.view.pointers.isEmpty());
        QVERIFY(!r.run.IsConverting());

        // beside the original, the same text is not looked at
        Run beside(m_temp);
        beside.view.jobs.entries = {m_in + QStringLiteral("/one.pdf")};
        beside.view.outputFolder = text;
        // The choice at index 6, per the comment above, places pages beside the input, so the same
        // bad folder text does not stop this run.
        beside.view.select(6);
        beside.start();
        QCOMPARE(beside.dialogs.shown, QStringList{QStringLiteral("Done.")});
        // Removing the page proves it was written into m_in, and it also restores m_in for the
        // tests that follow.
        QVERIFY(QFile::remove(m_in + QStringLiteral("/one-001.tif")));
    }

    void documentsBecomeNumberedPagesInTheOutputFolder()
    {
        // A name with two dots keeps everything up to the last dot, giving a.b-001.tif.
        QVERIFY(QFile::copy(m_in + QStringLiteral("/one.pdf"), m_in + QStringLiteral("/a.b.pdf")));
        // A name with no extension keeps its whole name, giving noext-001.tif.
        QVERIFY(QFile::copy(m_in + QStringLiteral("/one.pdf"), m_in + QStringLiteral("/noext")));
        Run r(m_temp);
        // two.pdf is listed twice; the second pass writes the same names again, so each of its
        // pages appears once in the folder.
        r.view.jobs.entries = {m_in + QStringLiteral("/two.pdf"), m_in + QStringLiteral("/a.b.pdf"),
                               m_in + QStringLiteral("/noext"), m_in + QStringLiteral("/two.pdf")};
        r.view.outputFolder = m_out; // no trailing separator
        r.start();

        QCOMPARE(r.dialogs.shown, QStringList{QStringLiteral("Done.")});
        QCOMPARE(FilesIn(m_out), QStringList({"a.b-001.tif", "noext-001.tif", "two-001.tif", "two-002.tif"}));
        // Reads the second page back as a TIFF to check it is a real image of the expected size,
        // not just a file with the right name.
        QCOMPARE(ReadTiffPage(m_out + QStringLiteral("/two-002.tif")).size, QSize(400, 300));
        // Four entries, so each finished document moves the bar by 100/4 = 25, giving 25, 50, 75
        // and 100; the final 0 is the reset after the run.
        QCOMPARE(r.view.bar.values, QList<int>({25, 50, 75, 100, 0}));
        QCOMPARE(r.view.bar.texts.first(), QStringLiteral("Processing: two.pdf"));
        QVERIFY(r.view.bar.texts.contains(QStringLiteral("Processing: a.b.pdf")));
        // After the run the bar's caption returns to its resting text.
        QCOMPARE(r.view.bar.texts.last(), QStringLiteral("Progress Bar"));
        QCOMPARE(r.view.pointers.first(), Pointer::Hourglass);
        QCOMPARE(r.view.pointers.last(), Pointer::Default);
        QVERIFY(!r.run.IsConverting());
        // Staging files named current* under the ps subfolder of m_temp must be gone once the run
        // ends.
        QVERIFY(QDir(m_temp + QStringLiteral("/ps")).entryList({QStringLiteral("current*")}, QDir::Files).isEmpty());
    }

    // The files written reach the front end's step and the converted event, in page order; a
    // step's refusal is a failure the run counts and words like any other, and leaves nothing.
    void aFinishersRefusalIsAFailureOfTheRun_data()
    {
        QTest::addColumn<bool>("multipage");
        QTest::addColumn<bool>("dontStop");
        QTest::addColumn<QString>("finalMessage");
        // dontStopForFailures decides the closing message: unattended runs end with a count of
        // converted and failed documents, attended ones with a plain "Done.".
        QTest::newRow("pages, unattended") << false << true << "Done. 1 converted, 1 failed: see the list";
        QTest::newRow("multipage, unattended") << true << true << "Done. 1 converted, 1 failed: see the list";
        QTest::newRow("pages, attended") << false << false << "Done.";
    }

    void aFinishersRefusalIsAFailureOfTheRun()
    {
        QFETCH(bool, multipage);
        QFETCH(bool, dontStop);
        QFETCH(QString, finalMessage);
        RecordingFinisher finisher;
        // Document 1 is two.pdf, the first entry; one.pdf, document 2, is accepted.
        finisher.refused = {1};
        Run r(m_temp);
        r.finisher = &finisher;
        r.view.jobs.entries = {m_in + QStringLiteral("/two.pdf"), m_in + QStringLiteral("/one.pdf")};
        r.view.outputFolder = m_out;
        r.view.dontStopForFailures = dontStop;
        // With a single renderer the documents go one after another, which the exact event list
        // below expects.
        r.view.renderers = 1;
        if (multipage)
            r.view.select(4);
        r.start();

        const QStringList twoFiles = multipage ? QStringList{m_out + QStringLiteral("/two.tif")}
                                               : QStringList{m_out + QStringLiteral("/two-001.tif"), m_out + QStringLiteral("/two-002.tif")};
        const QStringList oneFiles{m_out + (multipage ? QStringLiteral("/one.tif") : QStringLiteral("/one-001.tif"))};
        // The finisher receives full paths in page order.
        QCOMPARE(finisher.handed.value(1), twoFiles);
        QCOMPARE(finisher.handed.value(2), oneFiles);
        // Both documents' files existed when they were handed over, so the refused document's
        // pages are removed only after finish returns.
        QVERIFY(finisher.present.value(1) && finisher.present.value(2));
        QCOMPARE(r.view.written.value(2), oneFiles);
        // The converted event goes only to accepted documents.
        QVERIFY(!r.view.written.contains(1)); // never told converted
        // The failure event carries the reason as its integer value.
        QCOMPARE(r.view.events, QStringList({"started 2", "1 converting", QStringLiteral("1 failed %1").arg(int(DocumentFailure::Reason::PagesNotPlaced)),
                                             "2 converting", "2 converted 1", "finished 1 1 0"}));
        // Two documents, one converted and one failed; the remaining fields stay zero.
        QCOMPARE(r.view.summary, (RunSummary{2, 1, 1, 0, 0}));
        QCOMPARE(r.view.statuses.value(1), QStringLiteral("Failed: pages could not be written: full"));
        QCOMPARE(r.dialogs.shown.constLast(), finalMessage);
        // What the refused document wrote is gone; the other keeps its files.
        QCOMPARE(FilesIn(m_out), QStringList{QFileInfo(oneFiles.first()).fileName()});
    }

    // A job that asks for its documents' text hands each converted document's text to the front
    // end's step: read while the pages render (ahead of a document's turn too), and a locked
    // document's with the password it was rendered with, typed in the password box.
    void eachConvertedDocumentsTextReachesTheFinisher_data()
    {
        QTest::addColumn<bool>("text");
        QTest::addColumn<int>("renderers");
        // An empty answer stands for Cancel; no password answers are queued then.
        QTest::addColumn<QString>("answer"); // to the password box; empty: Cancel
        QTest::newRow("not asked for") << false << 1 << QString();
        QTest::newRow("one renderer") << true << 1 << QString();
        QTest::newRow("read ahead") << true << 3 << QString();
        QTest::newRow("the password typed") << true << 1 << QStringLiteral("open sesame");
        QTest::newRow("the password typed, ahead") << true << 3 << QStringLiteral("open sesame");
    }

    void eachConvertedDocumentsTextReachesTheFinisher()
    {
        QFETCH(bool, text);
        QFETCH(int, renderers);
        QFETCH(QString, answer);
        RecordingFinisher finisher;
        Run r(m_temp);
        r.finisher = &finisher;
        r.text = text;
        r.view.jobs.entries = {m_in + QStringLiteral("/text.pdf"), m_in + QStringLiteral("/locked-text.pdf"),
                               m_in + QStringLiteral("/one.pdf")};
        r.view.outputFolder = m_out;
        // Cancelling makes the locked document fail; not stopping for failures lets the third
        // document still run.
        r.view.dontStopForFailures = answer.isEmpty(); // no box asked then: the locked one fails
        r.view.renderers = renderers;
        if (!answer.isEmpty())
            r.dialogs.passwordAnswers = {answer};
        r.start();

        const bool locked = !answer.isEmpty();
        // The locked document reaches the finisher only when its password was typed; otherwise
        // only documents 1 and 3 do.
        QCOMPARE(finisher.handed.keys(), locked ? QList<int>({1, 2, 3}) : QList<int>({1, 3}));
        for (int document : finisher.handed.keys()) {
            const TextOutcome &outcome = finisher.texts.value(document);
            if (!text) {
                // When text was not asked for, the outcome holds neither text nor a reason.
                QVERIFY(!outcome.text && outcome.why.isEmpty());
                continue;
            }
            if (document == 3)
                continue; // a page of grey: whatever Ghostscript finds there
            QVERIFY2(outcome.text, qPrintable(outcome.why));
            QVERIFY(outcome.why.isEmpty());
            // Pages are separated by form feeds; text.ps made exactly two.
            const QList<QByteArray> pages = outcome.text->split('\f');
            QCOMPARE(pages.size(), 2);
            QVERIFY2(pages[0].contains("Hello page one") && !pages[0].contains("Second"), outcome.text->constData());
            QVERIFY2(pages[1].contains("Second page here"), outcome.text->constData());
        }
        // Nothing of the reading is left in the staging folder.
        QDirIterator left(m_temp, {QStringLiteral("current.pdf"), QStringLiteral("page*.txt")}, QDir::Files | QDir::Hidden,
                          QDirIterator::Subdirectories);
        // On failure the message names the first leftover found.
        QVERIFY2(!left.hasNext(), qPrintable(left.hasNext() ? left.next() : QString()));
    }

    void aTrailingSeparatorGivesTheSameNames()
    {
        Run r(m_temp);
        r.view.jobs.entries = {m_in + QStringLiteral("/one.pdf")};
        // A doubled trailing separator must yield the same page names as no separator at all.
        r.view.outputFolder = m_out + QStringLiteral("//");
        r.start();
        QCOMPARE(FilesIn(m_out), QStringList{QStringLiteral("one-001.tif")});
        // A single document: one step to 100, then the reset to 0.
        QCOMPARE(r.view.bar.values, QList<int>({100, 0}));
    }

    void badInputIsReportedAndTheRunGoesOn()
    {
        const QString bad = m_dir.filePath(QStringLiteral("bad"));
        QVERIFY(QDir().mkpath(bad));
        // Four kinds of unreadable input: empty, not a PDF, cut off mid-object, and
        // password-protected; missing.pdf is simply never created.
        QVERIFY(WriteBytes(bad + QStringLiteral("/empty.pdf"), {}));
        QVERIFY(WriteBytes(bad + QStringLiteral("/text.pdf"), "plain text, not a document\n"));
        QVERIFY(WriteBytes(bad + QStringLiteral("/truncated.pdf"), "%PDF-1.4\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R"));
        QVERIFY(WriteTestPdf(bad + QStringLiteral("/locked.pdf"), {TestPage{}}, QStringLiteral("secret")));
        // Taken before the run so the test can show the run neither writes into nor deletes from
        // the input folder.
        const QStringList inputsBefore = FilesIn(bad);

        Run r(m_temp);
        const QStringList docs{bad + QStringLiteral("/missing.pdf"), bad + QStringLiteral("/empty.pdf"),
                               bad + QStringLiteral("/text.pdf"), bad + QStringLiteral("/truncated.pdf"),
                               bad + QStringLiteral("/locked.pdf"), m_in + QStringLiteral("/one.pdf")};
        r.view.jobs.entries = docs;
        r.view.outputFolder = m_out;
        r.start();

        // the missing file is reported by the renderer, then by the run, like every other failure
        QCOMPARE(r.dialogs.reports.size(), 1);
        QVERIFY(r.dialogs.reports[0].contains(QStringLiteral("at line 110")));
        QStringList expected;
        // The first five entries each fail with the same wording followed by their path.
        for (int i = 0; i < 5; ++i)
            expected << QStringLiteral("Could not create TIFF on ") + docs[i];
        // The locked one asks for its password first; cancelled, it fails like the others.
        expected.insert(4, QStringLiteral("PASSWORD: ") + docs[4]);
        expected << QStringLiteral("Done.");
        QStringList messages = r.dialogs.shown;
        // Report dialogs are dropped here because their count and content are checked above.
        messages.removeIf([](const QString &m) { return m.startsWith(QStringLiteral("REPORT: ")); });
        QCOMPARE(messages, expected);
        QCOMPARE(FilesIn(m_out), QStringList{QStringLiteral("one-001.tif")});
        QCOMPARE(FilesIn(bad), inputsBefore);
    }

    void namesThatAShellWouldMisreadAreConverted_data()
    {
        QTest::addColumn<QString>("name");
        // Each row holds characters a shell would split, expand or treat as an option; the run
        // passes only if the path reaches the renderer as one literal argument.
        QTest::newRow("blanks") << QStringLiteral("my report.pdf");
        QTest::newRow("quotes") << QStringLiteral("say \"hi\" 'there'.pdf");
        QTest::newRow("dollar and semicolon") << QStringLiteral("$HOME; rm -rf x.pdf");
        QTest::newRow("leading dash") << QStringLiteral("-dNOSAFER.pdf");
        QTest::newRow("non-ASCII") << QStringLiteral("Übersicht – 報告.pdf");
        QTest::newRow("backtick and wildcard") << QStringLiteral("`id` *?.pdf");
    }
    void namesThatAShellWouldMisreadAreConverted()
    {
        QFETCH(QString, name);
        const QString pdf = m_in + u'/' + name;
        QVERIFY(QFile::copy(m_in + QStringLiteral("/two.pdf"), pdf));
        Run r(m_temp);
        r.view.jobs.entries = {pdf};
        r.view.outputFolder = m_out;
        r.start();
        QCOMPARE(r.dialogs.shown, QStringList{QStringLiteral("Done.")});
        // chopped(4) drops ".pdf", leaving the base used in the page names.
        const QString base = name.chopped(4);
        QCOMPARE(FilesIn(m_out), QStringList({base + QStringLiteral("-001.tif"), base + QStringLiteral("-002.tif")}));
        // The input must survive the run; it is then removed so m_in is unchanged for later tests.
        QVERIFY(QFile::exists(pdf));
        QFile::remove(pdf);
    }

    void aSecondPressDuringARunDoesNothing()
    {
        Run r(m_temp);
        // missing.pdf comes first, so a failure message is shown while the run is still going,
        // giving the hook a moment to press again.
        r.view.jobs.entries = {m_in + QStringLiteral("/missing.pdf"), m_in + QStringLiteral("/one.pdf")};
        r.view.outputFolder = m_out;
        bool wasConverting = false;
        r.dialogs.onMessage = [&](const QString &text) {
            if (text.startsWith(QStringLiteral("Could not create TIFF on "))) {
                wasConverting = r.run.IsConverting();
                // A nested press from inside the dialog callback, while the run is converting.
                r.start(); // the user presses again while the run shows its message
            }
        };
        r.start();
        QVERIFY(wasConverting);
        // Exactly one "Done.": the nested press started nothing, and one.pdf was converted only
        // once.
        QCOMPARE(r.dialogs.shown.filter(QStringLiteral("Done.")).size(), 1);
        QCOMPARE(FilesIn(m_out), QStringList{QStringLiteral("one-001.tif")});

        // once it has ended, a press starts a new run
        r.dialogs.onMessage = {};
        // Clearing the hook and pressing again after the run has ended must start a whole new run.
        r.start();
        QCOMPARE(r.dialogs.shown.filter(QStringLiteral("Done.")).size(), 2);
    }

    void entriesAddedDuringTheRunWaitForTheNext()
    {
        Run r(m_temp);
        r.view.jobs.entries = {m_in + QStringLiteral("/missing.pdf")};
        r.view.outputFolder = m_out;
        r.dialogs.onMessage = [&](const QString &text) {
            if (text.startsWith(QStringLiteral("Could not create")))
                r.view.jobs.entries.append(m_in + QStringLiteral("/one.pdf"));
        };
        r.start();
        // The appended entry is not converted by the run already under way.
        QVERIFY(FilesIn(m_out).isEmpty());
        QCOMPARE(r.dialogs.shown.last(), QStringLiteral("Done."));
    }

    void theBarCountsTheListAfreshForEveryDocument_data()
    {
        QTest::addColumn<int>("added"); // entries added while the first document's message shows
        QTest::addColumn<QList<int>>("values");
        // Two entries become four after the first document: 1 of 2 gives 50, then 2 of 4 gives 50
        // again, then the reset to 0.
        QTest::newRow("two added") << 2 << QList<int>{50, 50, 0};
        QTest::newRow("none added") << 0 << QList<int>{50, 100, 0};
        // Emptying the list gives the same values as adding nothing: 50, then 100, then 0.
        QTest::newRow("the list emptied") << -1 << QList<int>{50, 100, 0};
    }
    void theBarCountsTheListAfreshForEveryDocument()
    {
        QFETCH(int, added);
        QFETCH(QList<int>, values);
        Run r(m_temp);
        r.view.jobs.entries = {m_in + QStringLiteral("/missing.pdf"), m_in + QStringLiteral("/one.pdf")};
        r.view.outputFolder = m_out;
        bool once = false;
        r.dialogs.onMessage = [&](const QString &text) {
            // std::exchange lets the hook act on the first failure message only and ignore every
            // later one.
            if (!text.startsWith(QStringLiteral("Could not create")) || std::exchange(once, true))
                return;
            if (added < 0)
                r.view.jobs.entries.clear();
            for (int i = 0; i < added; ++i)
                r.view.jobs.entries.append(m_in + QStringLiteral("/one.pdf"));
        };
        r.start();
        QCOMPARE(r.view.bar.values, values);
        QCOMPARE(r.dialogs.shown.last(), QStringLiteral("Done."));
    }

    void aScriptThatFailsLeavesNoPages()
    {
        // A renderer that wrote two pages and then failed: they are not a whole document.
        const QString program = m_dir.filePath(QStringLiteral("failing"));
        QVERIFY(QDir().mkpath(program + QStringLiteral("/ps")));
        // The script writes two pages and then exits with 1; those pages must not survive as a
        // document.
        QVERIFY(WriteBytes(program + QStringLiteral("/ps/pdf2tiff2.sh"),
                           "gs -q -dSAFER -dBATCH -dNOPAUSE -r30 -sDEVICE=tiffgray -dLastPage=2 "
                           "-sOutputFile=current%05d.tif current.pdf\nexit 1\n"));
        // Three pages, while -dLastPage=2 stops after two, so the output really is short.
        QVERIFY(WriteTestPdf(m_in + QStringLiteral("/three.pdf"), 3));
        // The second argument is a program folder; its ps/pdf2tiff2.sh replaces the shipped
        // script.
        Run r(m_temp, program);
        r.view.jobs.entries = {m_in + QStringLiteral("/three.pdf")};
        r.view.outputFolder = m_out;
        r.start();
        QCOMPARE(r.dialogs.shown, QStringList({QStringLiteral("Could not create TIFF on ") + m_in + QStringLiteral("/three.pdf"),
                                               QStringLiteral("Done.")}));
        QVERIFY(FilesIn(m_out).isEmpty());
    }

    // A renderer that fails without a word and without a page has said nothing of the document:
    // it is run once more, and only once; one that says why is taken at its word.
    void aSilentRendererFailureIsTriedOnceMore_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<int>("runs");
        QTest::addColumn<QString>("status");
        // The first run creates the $TRIED file and exits silently; the second run finds the file
        // and renders normally, so two runs end in success.
        QTest::newRow("fails once, silently") << QByteArray("if [ ! -e \"$TRIED\" ]; then : > \"$TRIED\"; exit 1; fi")
                                              << 2 << QStringLiteral("Done, 1 page");
        // Silent every time: tried twice, then the document fails.
        QTest::newRow("always fails, silently") << QByteArray("exit 1") << 2 << QStringLiteral("Failed: damaged PDF");
        // A "**** Error" line on stderr counts as saying why, so the script runs only once.
        QTest::newRow("fails and says why") << QByteArray("echo '**** Error: cannot read it' >&2; exit 1") << 1
                                            << QStringLiteral("Failed: damaged PDF");
    }
    void aSilentRendererFailureIsTriedOnceMore()
    {
        QFETCH(QByteArray, before);
        QFETCH(int, runs);
        QFETCH(QString, status);
        const QString program = m_dir.filePath(QStringLiteral("silent"));
        const QString log = m_dir.filePath(QStringLiteral("silent.log"));
        const QString tried = m_dir.filePath(QStringLiteral("silent.tried"));
        QFile::remove(log);
        QFile::remove(tried);
        QVERIFY(QDir().mkpath(program + QStringLiteral("/ps")));
        // The shipped script is copied and lines are injected before its first line that begins
        // with "gs "; the QVERIFY guards that such a line exists.
        QByteArray script = ReadBytes(QStringLiteral(QUORVANE_DIST_DIR "/ps/pdf2tiff2.sh"));
        QVERIFY(script.contains("\ngs "));
        // Each run appends "run" to the log before the row's snippet executes, so the log counts
        // every invocation.
        script.replace("\ngs ", "\nTRIED='" + tried.toUtf8() + "'\necho run >> '" + log.toUtf8() + "'\n" + before + "\ngs ");
        QVERIFY(WriteBytes(program + QStringLiteral("/ps/pdf2tiff2.sh"), script));

        Run r(m_temp, program);
        r.view.renderers = 1;
        r.view.jobs.entries = {m_in + QStringLiteral("/one.pdf")};
        r.view.outputFolder = m_out;
        r.view.dontStopForFailures = true;
        r.start();
        QCOMPARE(r.view.statuses.value(1), status);
        QCOMPARE(ReadBytes(log).count("run\n"), runs);
        // A successful one-page document leaves exactly one file; a failed one leaves none.
        QCOMPARE(FilesIn(m_out).size(), status.startsWith(QStringLiteral("Done")) ? 1 : 0);
    }

    void aChangedScriptTakesEffectAtTheNextDocument()
    {
        // The first document's script rewrites the program's own script to render at 30 dpi.
        const QString program = m_dir.filePath(QStringLiteral("changing"));
        QVERIFY(QDir().mkpath(program + QStringLiteral("/ps")));
        QFile shipped(QStringLiteral(QUORVANE_DIST_DIR "/ps/pdf2tiff2.sh"));
        QVERIFY(shipped.open(QIODevice::ReadOnly));
        const QByteArray original = shipped.readAll();
        QByteArray changed = original;
        // The default resolution changes from 300 to 30; the QVERIFY below catches a replace that
        // matched nothing.
        changed.replace("resolution=\"${2:-300}\"", "resolution=\"${2:-30}\"");
        QVERIFY(changed != original);
        const QString script = program + QStringLiteral("/ps/pdf2tiff2.sh");
        QVERIFY(WriteBytes(program + QStringLiteral("/ps/changed"), changed));
        QByteArray first = original;
        // Before calling gs, the first script copies the changed script over itself, so document
        // one renders at 300 and document two at 30.
        first.replace("\ngs ", QStringLiteral("\ncp '%1' '%2'\ngs ").arg(program + QStringLiteral("/ps/changed"), script).toUtf8());
        QVERIFY(WriteBytes(script, first));

        Run r(m_temp, program);
        r.view.renderers = 1; // with more, the next document may have started before the change
        r.view.jobs.entries = {m_in + QStringLiteral("/one.pdf"), m_in + QStringLiteral("/two.pdf")};
        r.view.outputFolder = m_out;
        r.start();
        QCOMPARE(r.dialogs.shown, QStringList{QStringLiteral("Done.")});
        // At 300 this page is 300 pixels square; the same page at 30 would be 30 pixels, as the
        // second document's first page shows.
        QCOMPARE(ReadTiffPage(m_out + QStringLiteral("/one-001.tif")).size, QSize(300, 300));
        QCOMPARE(ReadTiffPage(m_out + QStringLiteral("/two-001.tif")).size, QSize(30, 30));
    }

    // A read-only page file is the user's "keep this": it is kept, and the document fails whole
    // rather than counting as converted with a page missing; the pages it placed go again.
    // A document that would render for ever is ended at its time limit, fails in those words and
    // leaves nothing; the run goes on, also with the next document rendered ahead meanwhile.
    void aDocumentOverItsTimeLimitFailsAndTheRunGoesOn_data()
    {
        QTest::addColumn<int>("renderers");
        QTest::newRow("one renderer") << 1;
        QTest::newRow("two renderers") << 2;
    }
    void aDocumentOverItsTimeLimitFailsAndTheRunGoesOn()
    {
        QFETCH(int, renderers);
        const QString program = m_dir.filePath(QStringLiteral("hanging"));
        const QString pidFile = m_dir.filePath(QStringLiteral("hanging.pid"));
        QFile::remove(pidFile);
        QVERIFY(QDir().mkpath(program + QStringLiteral("/ps")));
        QByteArray script = ReadBytes(QStringLiteral(QUORVANE_DIST_DIR "/ps/pdf2tiff2.sh"));
        QVERIFY(script.contains("\ngs "));
        // When the staged PDF carries the marker, the script writes its pid and execs sleep 600,
        // so that pid belongs to the sleeping process.
        script.replace("\ngs ", QStringLiteral("\nif grep -q HANG current.pdf; then echo $$ > '%1'; exec sleep 600; fi\ngs ")
                                    .arg(pidFile)
                                    .toUtf8());
        QVERIFY(WriteBytes(program + QStringLiteral("/ps/pdf2tiff2.sh"), script));
        const QString hang = m_in + QStringLiteral("/hang.pdf");
        // The marker is appended as a PDF comment, so the file is still one.pdf's document, with
        // HANG findable by grep.
        QVERIFY(WriteBytes(hang, ReadBytes(m_in + QStringLiteral("/one.pdf")) + "%HANG\n"));

        Run r(m_temp, program);
        r.view.renderers = renderers;
        // 0.2 minutes is 12 seconds; the status echoes the limit as written, "0.2 minutes".
        r.view.timeLimitMinutes = 0.2;
        r.view.jobs.entries = {hang, m_in + QStringLiteral("/one.pdf")};
        r.view.outputFolder = m_out;
        r.start();

        QCOMPARE(r.view.statuses.value(1), QStringLiteral("Failed: took longer than 0.2 minutes"));
        QCOMPARE(r.view.failures.value(1).reason, DocumentFailure::Reason::TookTooLong);
        QCOMPARE(r.view.statuses.value(2), QStringLiteral("Done, 1 page"));
        QCOMPARE(FilesIn(m_out), QStringList{QStringLiteral("one-001.tif")});
        const QByteArray pid = ReadBytes(pidFile).trimmed();
        QVERIFY(!pid.isEmpty());
        // QTRY_VERIFY keeps polling until the sleep has ended, showing that the process was killed
        // rather than left running.
        QTRY_VERIFY(ProcessGone(pid)); // the script, become the never-ending sleep
        QCOMPARE(r.dialogs.shown.last(), QStringLiteral("Done."));
    }

    void aReadOnlyPageFileIsKept()
    {
        // A file already holding the second page's name, made read-only before the run.
        const QString kept = m_out + QStringLiteral("/two-002.tif");
        QVERIFY(WriteBytes(kept, "keep this"));
        QVERIFY(QFile::setPermissions(kept, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
        Run r(m_temp);
        r.view.jobs.entries = {m_in + QStringLiteral("/two.pdf")};
        r.view.outputFolder = m_out;
        r.start();
        QFile file(kept);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("keep this"));
        // The first page was placed before the refusal, and it is removed again.
        QVERIFY(!QFile::exists(m_out + QStringLiteral("/two-001.tif")));
        QCOMPARE(r.dialogs.reports.size(), 1);
        QVERIFY2(r.dialogs.reports[0].startsWith(QStringLiteral("Permission denied: ") + kept), qPrintable(r.dialogs.reports[0]));
        // Skips the first message; what follows must be the failure, naming the document and the
        // cause, and then "Done.".
        QCOMPARE(r.dialogs.shown.mid(1), (QStringList{QStringLiteral("Could not create TIFF on ") + m_in
                                                          + QStringLiteral("/two.pdf (Permission denied: ") + kept + u')',
                                                      QStringLiteral("Done.")}));
        QCOMPARE(r.view.failures.value(1).reason, DocumentFailure::Reason::PagesNotPlaced);
    }

    // A page that cannot reach its name fails the document whole, in words that say what and
    // where; the pages it placed before go again, and nothing is called converted.
    void aPageThatCannotBePlacedFailsTheDocument_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("words");
        QTest::newRow("a full disk") << "full" << "No space left on device: ";
        QTest::newRow("the folder removed during the run") << "removed" << "Path not found: ";
        QTest::newRow("a name too long") << "long" << "File name too long for the file system: ";
    }
    void aPageThatCannotBePlacedFailsTheDocument()
    {
        QFETCH(QString, kind);
        QFETCH(QString, words);
        QString pdf = m_in + QStringLiteral("/letters.pdf");
        // Eight distinct letter-sized pages, 612 by 792 points.
        QVERIFY(WriteTestPdf(pdf, DistinctPages(8, QSize(612, 792))));
        QString out = m_out;
        bool mounted = false;
        if (kind == QStringLiteral("full")) {
            // room for a page or two of eight
            out = m_dir.filePath(QStringLiteral("small"));
            QVERIFY(QDir().mkpath(out));
            // A 200 KB tmpfs needs root; without it the row is skipped.
            mounted = QProcess::execute(QStringLiteral("mount"), {"-t", "tmpfs", "-o", "size=200k", "tmpfs", out}) == 0;
            if (!mounted)
                QSKIP("a small file system cannot be mounted here (not root)");
        } else if (kind == QStringLiteral("long")) {
            // 251 letters plus ".pdf" make a 255-character name; the page name adds "-001.tif",
            // reaching 259, past the usual 255-byte name limit.
            const QString longName = m_in + u'/' + QString(251, u'n') + QStringLiteral(".pdf");
            QVERIFY(QFile::copy(pdf, longName));
            pdf = longName;
        }
        Run r(m_temp);
        r.view.jobs.entries = {pdf, m_in + QStringLiteral("/one.pdf")};
        r.view.outputFolder = out;
        if (kind == QStringLiteral("removed")) {
            // The folder is removed as soon as the first document starts converting, so the second
            // document finds no folder as well.
            r.view.onStatus = [&](int position, const QString &status) {
                if (position == 1 && status == QStringLiteral("Converting"))
                    QDir(out).removeRecursively();
            };
        }
        r.start();
        const QStringList left = FilesIn(out);
        // Leftovers are listed before unmounting, since afterwards the mount point would show the
        // empty folder underneath.
        if (mounted)
            QProcess::execute(QStringLiteral("umount"), {out});
        if (kind == QStringLiteral("long"))
            QFile::remove(pdf);

        QVERIFY2(r.view.statuses.value(1).startsWith(QStringLiteral("Failed: ") + words), qPrintable(r.view.statuses.value(1)));
        QCOMPARE(r.view.failures.value(1).reason, DocumentFailure::Reason::PagesNotPlaced);
        // Neither the letters pages nor the long-named pages may remain.
        QVERIFY2(left.filter(QStringLiteral("letters")).isEmpty() && left.filter(QStringLiteral("nnn")).isEmpty(),
                 qPrintable(left.join(u' ')));
        // When the folder is removed, both documents meet the cause and each reports it.
        QCOMPARE(r.dialogs.reports.size(), kind == QStringLiteral("removed") ? 2 : 1); // one per document that met it
        QVERIFY2(r.dialogs.reports[0].startsWith(words), qPrintable(r.dialogs.reports[0]));
        QVERIFY(r.dialogs.shown.contains(QStringLiteral("Could not create TIFF on ") + pdf + QStringLiteral(" (")
                                         + r.view.failures.value(1).words + u')'));
        QCOMPARE(r.dialogs.shown.last(), QStringLiteral("Done."));
        // With the folder removed, one.pdf fails too, giving two failures.
        QCOMPARE(r.view.summary.failed, kind == QStringLiteral("removed") ? 2 : 1);
    }

    // A page tree that promises more pages than it holds: Ghostscript renders what it finds, says
    // "page not found" for the rest and ends well. The document fails with what is missing,
    // unless the user asked to keep what came.
    void pagesTheRendererCouldNotFindFailTheDocument_data()
    {
        QTest::addColumn<bool>("keepPartial");
        QTest::newRow("whole or nothing") << false;
        QTest::newRow("partial documents kept") << true;
    }
    void pagesTheRendererCouldNotFindFailTheDocument()
    {
        QFETCH(bool, keepPartial);
        // five pages, the last of which the page tree names by an object that is not there
        QByteArray pdf = minimalPdf(QList<QSize>(5, QSize(72, 72)));
        QVERIFY(pdf.contains(" 11 0 R ]"));
        // The replacement has the same length, so byte offsets in the cross-reference table stay
        // right.
        pdf.replace(" 11 0 R ]", " 99 0 R ]"); // as long: the cross-reference table still holds
        const QString path = m_in + QStringLiteral("/promised.pdf");
        QVERIFY(WriteBytes(path, pdf));

        Run r(m_temp);
        r.view.keepPartialDocuments = keepPartial;
        r.view.jobs.entries = {path};
        r.view.outputFolder = m_out;
        r.start();
        if (keepPartial) {
            // Kept partial: the four pages found are written, and the status marks the document as
            // repaired.
            QCOMPARE(r.view.statuses.value(1), QStringLiteral("Done, 4 pages; repaired"));
            QCOMPARE(FilesIn(m_out).size(), 4);
        } else {
            // Whole or nothing: one missing page out of five fails the document and leaves no
            // pages.
            QCOMPARE(r.view.statuses.value(1), QStringLiteral("Failed: 1 of 5 pages could not be rendered"));
            QVERIFY(r.view.failures.value(1).said.contains(QStringLiteral("page not found")));
            QVERIFY(FilesIn(m_out).isEmpty());
            QCOMPARE(r.dialogs.shown, (QStringList{QStringLiteral("Could not create TIFF on ") + path
                                                       + QStringLiteral(" (1 of 5 pages could not be rendered)"),
                                                   QStringLiteral("Done.")}));
        }
    }

    void anUnwritableOutputFolderIsReportedOnceWithItsPath()
    {
        const QString locked = m_dir.filePath(QStringLiteral("locked"));
        QVERIFY(QDir().mkpath(locked));
        bool immutable = false;
        // Permission bits do not bind root, so root needs the immutable flag instead.
        if (::geteuid() == 0) {
            // permission bits do not stop root; the immutable flag does, where the file system has it
            immutable = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), locked}) == 0;
            if (!immutable)
                QSKIP("running as root on a file system without the immutable flag");
        } else {
            // Owner may read and enter the folder but not create files in it.
            QVERIFY(QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        }
        Run r(m_temp);
        r.view.jobs.entries = {m_in + QStringLiteral("/two.pdf")};
        r.view.outputFolder = locked;
        r.start();
        // Write access is restored so the temporary directory can be removed afterwards.
        if (immutable)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), locked});
        else
            QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

        // one report for the cause, not one per page, naming the file
        QCOMPARE(r.dialogs.reports.size(), 1);
        // A single report for the whole document, naming the first page's file as the one that
        // could not be created.
        QVERIFY2(r.dialogs.reports[0].startsWith(QStringLiteral("Permission denied: ") + locked
                                                 + QStringLiteral("/two-001.tif\r\nin Plinthar2021/08/31.PDF.PDF_To_TIFF_GS at line 146")),
                 qPrintable(r.dialogs.reports[0]));
        QCOMPARE(r.dialogs.shown.last(), QStringLiteral("Done."));
        QVERIFY(FilesIn(locked).isEmpty());
        // Staging files must be cleared even when no page could be placed.
        QVERIFY(QDir(m_temp).entryList({QStringLiteral("current*")}, QDir::Files).isEmpty());
    }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestConversionRun)
#include "tst_conversionrun.moc"
