/*
 * Checks that a three-page PDF, and others made per test, come out as one multipage TIFF per
 * document, and what is left in the output folder afterwards. Most tests build a Run on the shared
 * temporary parent, give it one document and the output folder, start it, and then check the
 * dialogs shown, the statuses and the files in the output folder. initTestCase writes report.pdf
 * once. init empties the output folder and deletes the placed joiner before each test, so every
 * run has to place it again. Some tests first make a selection-3 run, which leaves one numbered
 * file per page, to compare against or to hand to AssembleMultipage directly.
 */
#include "multipage.h"
#include "operation.h"

#include "enginerun.h"
#include "testpdf.h"
#include "tifftools.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

// One multipage TIFF per document: the joiner carried inside the program, and the pages it leaves.
class TestMultipage : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // m_in holds the source PDFs, m_out is recreated before each test, and m_temp is the temporary
    // parent passed to every Run, under which the joiner is placed.
    QString m_in, m_out, m_temp;

    // Every run here asks for one multipage file per document.
    struct Run : EngineRun
    {
        // Tests that pass their own program folder make the run use that folder's rendering script
        // or installed joiner instead of the built distribution's.
        explicit Run(const QString &temp, const QString &programFolder = QStringLiteral(QUORVANE_DIST_DIR))
            : EngineRun(temp, programFolder)
        {
            // 4 is the multipage choice; tests that want one file per page switch a Run to 3
            // afterwards.
            view.select(4);
        }
    };

    // Where the carried joiner is placed: the private folder under the test's temporary parent.
    QString converter() const
    {
        // With uid 1000 this is <m_temp>/quorvane-1000/ followed by the joiner's file name, so
        // each user gets a separate folder.
        return m_temp + QStringLiteral("/quorvane-%1/").arg(::getuid()) + ConverterFileName();
    }

    // Runs a single-document multipage conversion into the output folder.
    void convert(Run &r, const QString &pdf)
    {
        // Assigning the list replaces any earlier entry, so exactly one document is converted;
        // callers read the results as soon as start() returns.
        r.view.jobs.entries = {pdf};
        r.view.outputFolder = m_out;
        r.start();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_in = m_dir.filePath(QStringLiteral("in"));
        m_out = m_dir.filePath(QStringLiteral("out"));
        m_temp = m_dir.filePath(QStringLiteral("temp"));
        // m_out is not made here because init recreates it before every test.
        QVERIFY(QDir().mkpath(m_in) && QDir().mkpath(m_temp));
        // Pages of 72x72, 144x72 and 72x36 points; their differing sizes let each joined page be
        // matched to its single-page counterpart.
        QVERIFY(WriteTestPdf(m_in + QStringLiteral("/report.pdf"),
                             {TestPage{QSize(72, 72), 30, -1, {}}, TestPage{QSize(144, 72), 120, -1, {}},
                              TestPage{QSize(72, 36), 220, -1, {}}}));
    }

    void init()
    {
        // Removing the folder recursively also clears subfolders such as "single" and folders that
        // data rows created at output names.
        QDir(m_out).removeRecursively();
        QVERIFY(QDir().mkpath(m_out));
        // With the joiner gone, each test sees it placed afresh, which the executable check after
        // the first single-page run depends on.
        QFile::remove(converter());
    }

    void threePagesBecomeOneFileInPageOrder()
    {
        // the single pages first, to compare against
        Run single(m_temp);
        single.view.select(3);
        single.view.jobs.entries = {m_in + QStringLiteral("/report.pdf")};
        single.view.outputFolder = m_out + QStringLiteral("/single");
        QDir().mkpath(single.view.outputFolder);
        single.start();
        QCOMPARE(FilesIn(single.view.outputFolder).size(), 3);
        QVERIFY(QFileInfo(converter()).isExecutable()); // placed by every run, also one page per file

        Run r(m_temp);
        r.view.jobs.entries = {m_in + QStringLiteral("/report.pdf")};
        r.view.outputFolder = m_out;
        r.start();

        QCOMPARE(r.dialogs.shown, QStringList{QStringLiteral("Done.")});
        QCOMPARE(FilesIn(m_out), QStringList{QStringLiteral("report.tif")});
        const QString joined = m_out + QStringLiteral("/report.tif");
        QCOMPARE(TiffPageCount(joined), 3);
        for (int i = 0; i < 3; ++i) {
            const TiffPage page = ReadTiffPage(joined, i);
            // "00%1" gives report-001 to report-003, which holds only for pages 1 to 9 as here.
            const TiffPage original = ReadTiffPage(single.view.outputFolder + QStringLiteral("/report-00%1.tif").arg(i + 1));
            QCOMPARE(page.size, original.size);
            QCOMPARE(page.firstPixel, original.firstPixel);
            QCOMPARE(page.centrePixel, original.centrePixel);
            QCOMPARE(qRound(page.xResolution), 300);
        }
    }

    void theUsersOtherFilesSurvive()
    {
        // Names that share a prefix with the document but are not its page files: none may be
        // joined in or removed.
        const QStringList others{"report-notes.tif", "reports-001.tif", "report-old-001.tif", "~report-001.tif"};
        for (const QString &name : others)
            QVERIFY(WriteBytes(m_out + u'/' + name, "not ours"));
        QVERIFY(WriteBytes(m_out + QStringLiteral("/report.tif"), "an earlier result")); // replaced, never joined in

        Run r(m_temp);
        r.view.jobs.entries = {m_in + QStringLiteral("/report.pdf")};
        r.view.outputFolder = m_out;
        r.start();

        QCOMPARE(r.dialogs.shown, QStringList{QStringLiteral("Done.")});
        QCOMPARE(TiffPageCount(m_out + QStringLiteral("/report.tif")), 3);
        for (const QString &name : others)
            QCOMPARE(QFileInfo(m_out + u'/' + name).size(), 8);
        // The user's four files plus report.tif: no page file of this run is left behind.
        QCOMPARE(FilesIn(m_out).size(), others.size() + 1);
    }

    void aDocumentWhoseNameBeginsWithTildeIsJoined()
    {
        const QString pdf = m_in + QStringLiteral("/~draft.pdf");
        QVERIFY(QFile::copy(m_in + QStringLiteral("/report.pdf"), pdf));
        Run r(m_temp);
        r.view.jobs.entries = {pdf};
        r.view.outputFolder = m_out;
        r.start();
        QCOMPARE(r.dialogs.shown, QStringList{QStringLiteral("Done.")});
        // A tilde at the start of a document's name does not stop it being joined, unlike a tilde
        // on a page file.
        QCOMPARE(FilesIn(m_out), QStringList{QStringLiteral("~draft.tif")});
        QCOMPARE(TiffPageCount(m_out + QStringLiteral("/~draft.tif")), 3);
    }

    void aJoinThatFailsLeavesTheOutputNameAsItWas_data()
    {
        QTest::addColumn<bool>("folderInTheWay");
        QTest::newRow("a read-only earlier result") << false;
        QTest::newRow("a folder of that name") << true;
    }
    void aJoinThatFailsLeavesTheOutputNameAsItWas()
    {
        QFETCH(bool, folderInTheWay);
        const QString target = m_out + QStringLiteral("/report.tif");
        if (folderInTheWay) {
            // A folder at report.tif makes the join fail with the joiner's "is a folder" message.
            QVERIFY(QDir().mkdir(target));
        } else {
            QVERIFY(WriteBytes(target, "keep this"));
            // With owner write permission removed, replacing the earlier result fails with
            // "Permission denied".
            QVERIFY(QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::ReadOther));
        }

        Run r(m_temp);
        convert(r, m_in + QStringLiteral("/report.pdf"));

        QStringList messages = r.dialogs.shown;
        // Lines beginning "REPORT: " are dropped so that only the user-facing messages are
        // compared; for the read-only case the reports are checked through dialogs.reports below.
        messages.removeIf([](const QString &text) { return text.startsWith(QStringLiteral("REPORT: ")); });
        // the joiner's own words say why, in the box and in the failure the front ends word
        const QString why = folderInTheWay ? target + QStringLiteral(": is a folder") : QStringLiteral("Permission denied: ") + target;
        // For the read-only row this expects "Could not create TIFF on <in>/report.pdf (Permission
        // denied: <out>/report.tif)" followed by "Done.".
        QCOMPARE(messages, QStringList({QStringLiteral("Could not create TIFF on ") + m_in + QStringLiteral("/report.pdf (")
                                            + why + u')',
                                        QStringLiteral("Done.")}));
        // Status 1 belongs to the single document and repeats the same reason.
        QCOMPARE(r.view.statuses.value(1), QStringLiteral("Failed: the multipage file could not be made: ") + why);
        // a read-only file is refused with its name; the joiner itself says why a folder is
        if (!folderInTheWay) {
            QCOMPARE(r.dialogs.reports.size(), 1);
            QVERIFY(r.dialogs.reports[0].startsWith(QStringLiteral("Permission denied: ") + target));
        }
        // no page of it reached the output folder, and what was there is untouched
        QCOMPARE(FilesIn(m_out), folderInTheWay ? QStringList() : QStringList{QStringLiteral("report.tif")});
        if (folderInTheWay)
            QVERIFY(QFileInfo(target).isDir());
        else
            QCOMPARE(QFileInfo(target).size(), 9);
    }

    void onlyTheCarriedJoinerIsRun()
    {
        Run first(m_temp);
        convert(first, m_in + QStringLiteral("/report.pdf"));
        QFile placed(converter());
        QFile built(QStringLiteral(TIFFJOIN_BINARY));
        // The placed joiner must match the built TIFFJOIN_BINARY byte for byte and be executable
        // by its owner.
        QVERIFY(placed.open(QIODevice::ReadOnly) && built.open(QIODevice::ReadOnly));
        const QByteArray carried = built.readAll();
        QCOMPARE(placed.readAll(), carried);
        QVERIFY(placed.permissions() & QFileDevice::ExeOwner);
        placed.close();

        // Something else at its name (written by a renderer, say) is never run: ours replaces it.
        const QString marker = m_dir.filePath(QStringLiteral("planted-ran"));
        QVERIFY(QFile::remove(converter()));
        // The planted script touches a marker and then execs the real joiner, so the conversion
        // would succeed even if it ran; only the marker shows whether it did.
        QVERIFY(WriteBytes(converter(), QStringLiteral("#!/bin/sh\ntouch '%1'\nexec '%2' \"$@\"\n")
                                            .arg(marker, QStringLiteral(TIFFJOIN_BINARY))
                                            .toUtf8()));
        QFile::setPermissions(converter(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // Deleting the first run's result makes the page count checked below come from this run.
        QVERIFY(QFile::remove(m_out + QStringLiteral("/report.tif")));
        Run r(m_temp);
        convert(r, m_in + QStringLiteral("/report.pdf"));
        QVERIFY(!QFile::exists(marker));
        QCOMPARE(r.dialogs.shown, QStringList{QStringLiteral("Done.")});
        QCOMPARE(TiffPageCount(m_out + QStringLiteral("/report.tif")), 3);
        QVERIFY(placed.open(QIODevice::ReadOnly));
        // Reopening the file shows that the planted script was overwritten with the carried bytes.
        QCOMPARE(placed.readAll(), carried);
    }

    void aJoinerInstalledBesideTheProgramIsPreferred()
    {
        const QString program = m_dir.filePath(QStringLiteral("installed"));
        QVERIFY(QDir().mkpath(program + QStringLiteral("/ps")));
        // The installed folder needs the rendering script under ps/, because the run renders
        // through the program folder it is given.
        QVERIFY(QFile::copy(QStringLiteral(QUORVANE_DIST_DIR "/ps/pdf2tiff2.sh"), program + QStringLiteral("/ps/pdf2tiff2.sh")));
        const QString marker = m_dir.filePath(QStringLiteral("installed-ran"));
        const QString installed = program + u'/' + InstalledConverterName();
        // The installed joiner is a wrapper that touches a marker and runs the real joiner, so the
        // marker existing afterwards proves that it was the one chosen.
        QVERIFY(WriteBytes(installed, QStringLiteral("#!/bin/sh\ntouch '%1'\nexec '%2' \"$@\"\n")
                                          .arg(marker, QStringLiteral(TIFFJOIN_BINARY))
                                          .toUtf8()));
        QFile::setPermissions(installed, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

        Run r(m_temp, program);
        convert(r, m_in + QStringLiteral("/report.pdf"));
        QVERIFY(QFile::exists(marker));
        QCOMPARE(r.dialogs.shown, QStringList{QStringLiteral("Done.")});
        QCOMPARE(TiffPageCount(m_out + QStringLiteral("/report.tif")), 3);
    }

    void anotherDocumentsResultsAreNeitherJoinedNorDeleted_data()
    {
        QTest::addColumn<QStringList>("documents");
        QTest::addColumn<QStringList>("ownFiles"); // files of the user's, there before the run
        // The one-page scan-001.pdf becomes scan-001.tif, which is also the name scan.pdf's first
        // page file would take; it must neither be joined into scan.tif nor deleted with scan's
        // pages.
        QTest::newRow("scan-001.pdf before scan.pdf") << QStringList{"scan-001", "scan"} << QStringList();
        QTest::newRow("the user's own page file") << QStringList{"letter"} << QStringList{"letter-001.tif"};
        // A trailing slash marks an entry to be made as a folder rather than a file.
        QTest::newRow("a folder named like page 2") << QStringList{"letter"} << QStringList{"letter-002.tif/"};
    }
    void anotherDocumentsResultsAreNeitherJoinedNorDeleted()
    {
        QFETCH(QStringList, documents);
        QFETCH(QStringList, ownFiles);
        for (const QString &own : ownFiles) {
            if (own.endsWith(u'/'))
                QVERIFY(QDir().mkpath(m_out + u'/' + own));
            else
                QVERIFY(WriteBytes(m_out + u'/' + own, "the user's"));
        }
        Run r(m_temp);
        r.view.outputFolder = m_out;
        for (const QString &name : documents) {
            const QString pdf = m_in + u'/' + name + QStringLiteral(".pdf");
            // Data rows share m_in, so an earlier row's PDF of the same name is removed before
            // WriteTestPdf writes this one.
            QFile::remove(pdf);
            QVERIFY(WriteTestPdf(pdf, name == QStringLiteral("scan-001") ? 1 : 3));
            r.view.jobs.entries.append(pdf);
        }
        r.start();

        QCOMPARE(r.dialogs.shown, QStringList{QStringLiteral("Done.")});
        for (const QString &name : documents)
            QCOMPARE(TiffPageCount(m_out + u'/' + name + QStringLiteral(".tif")), name == QStringLiteral("scan-001") ? 1 : 3);
        for (const QString &own : ownFiles) {
            if (own.endsWith(u'/'))
                QVERIFY(QFileInfo(m_out + u'/' + own).isDir());
            else
                QCOMPARE(QFileInfo(m_out + u'/' + own).size(), 10);
        }
        // Hidden entries are counted too, so any leftover hidden file would change the total.
        QCOMPARE(QDir(m_out).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size(),
                 documents.size() + ownFiles.size());
    }

    void pagesNamedWithATildeAreNeverJoined()
    {
        // Acrobat's pages lie in the output folder; one of them carries an editor's "~" name.
        Run single(m_temp);
        single.view.select(3);
        single.view.jobs.entries = {m_in + QStringLiteral("/report.pdf")};
        single.view.outputFolder = m_out;
        single.start();
        // The renames leave the engine's -NNN pattern, so AssembleMultipage has to join the page
        // list it is given rather than files it finds by name.
        const QStringList saved{"report_1.tif", "~report_2.tif", "report_3.tif"};
        for (int i = 0; i < 3; ++i)
            QVERIFY(QFile::rename(m_out + QStringLiteral("/report-00%1.tif").arg(i + 1), m_out + u'/' + saved[i]));

        Run r(m_temp);
        r.view.select(1);
        DocumentResult rendered{true, {}, 3, {}, {}};
        for (const QString &name : saved)
            rendered.pages.append(m_out + u'/' + name);
        Operation op(r.dialogs, QStringLiteral("test"));
        // init deleted the joiner, so it is placed here before AssembleMultipage is called
        // directly, outside a full run.
        PlaceConverter(r.context, false);
        const DocumentResult result = AssembleMultipage(r.context, op, m_in + QStringLiteral("/report.pdf"),
                                                        m_out + QStringLiteral("/report.tif"), rendered, false, 192);
        QVERIFY(result.converted);
        // Three pages are handed in and ~report_2.tif is skipped, which leaves 2.
        QCOMPARE(result.pageCount, 2);

        QVERIFY(r.dialogs.shown.isEmpty());
        // The joined pages report_1 and report_3 are removed, while the tilde page stays where it
        // was.
        QCOMPARE(FilesIn(m_out), QStringList({"report.tif", "~report_2.tif"}));
        const QString joined = m_out + QStringLiteral("/report.tif");
        QCOMPARE(TiffPageCount(joined), 2);
        // The third page is 72x36 points; at 300 dpi, 72 points gives 300 pixels and 36 gives 150.
        QCOMPARE(ReadTiffPage(joined, 1).size, QSize(300, 150)); // the third page, the second skipped
    }

    void pastPage999ThePagesStayInOrder()
    {
        // A low-resolution stand-in for the rendering script keeps 1,050 pages quick.
        const QString program = m_dir.filePath(QStringLiteral("program"));
        QVERIFY(QDir().mkpath(program + QStringLiteral("/ps")));
        QFile script(QStringLiteral(QUORVANE_DIST_DIR "/ps/pdf2tiff2.sh"));
        QVERIFY(script.open(QIODevice::ReadOnly));
        const QByteArray shipped = script.readAll();
        // Changing the script's default resolution from 300 to 8 keeps the 1,050 renders small.
        const QByteArray lowResolution = QByteArray(shipped).replace("resolution=\"${2:-300}\"", "resolution=\"${2:-8}\"");
        // If the pattern ever stopped matching, the run would quietly go back to full resolution;
        // this check fails first.
        QVERIFY(lowResolution != shipped);
        QVERIFY(WriteBytes(program + QStringLiteral("/ps/pdf2tiff2.sh"), lowResolution));

        const QString pdf = m_in + QStringLiteral("/long.pdf");
        QVERIFY(WriteTestPdf(pdf, DistinctPages(1050)));

        Run r(m_temp, program);
        r.view.jobs.entries = {pdf};
        r.view.outputFolder = m_out;
        r.start();

        QCOMPARE(r.dialogs.shown, QStringList{QStringLiteral("Done.")});
        // Only the joined file remains, with no page files left over, including those past page
        // 999.
        QCOMPARE(FilesIn(m_out), QStringList{QStringLiteral("long.tif")});
        const QString joined = m_out + QStringLiteral("/long.tif");
        QCOMPARE(TiffPageCount(joined), 1050);
        // every page is told apart from every other by its colour
        for (int i = 0; i < 1050; ++i) {
            const quint32 pixel = ReadTiffPage(joined, i).centrePixel;
            // Page i has red i % 256 and green i / 256; for example i = 999 gives red 231 and
            // green 3. Pages joined in name order, with 1000 before 999, would fail here, and the
            // check allows a difference of 1 per channel.
            const int red = int(pixel & 0xFF), green = int((pixel >> 8) & 0xFF);
            QVERIFY2(qAbs(red - i % 256) <= 1 && qAbs(green - i / 256) <= 1,
                     qPrintable(QStringLiteral("page %1 holds %2/%3").arg(i + 1).arg(red).arg(green)));
        }
    }
};

QTEST_GUILESS_MAIN(TestMultipage)
#include "tst_multipage.moc"
