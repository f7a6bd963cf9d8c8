/*
 * Drives the Ghostscript conversion PDF_To_TIFF_GS end to end through an EngineRun on a temporary
 * in, out and temp folder tree, and checks the helpers it relies on: StagedPages, PageFileName and
 * StageScriptFolder. initTestCase builds the folders and a three-page report.pdf once. init
 * empties the output folder's files before each test, so every test function starts from the same
 * output state. Most tests then check the written page files, the returned DocumentResult and the
 * fake dialogs, and that nothing named current* or doc-* is left anywhere under the temp folder.
 */
#include "gsbackend.h"
#include "outputnames.h"
#include "rendererscript.h"
#include "stagedpages.h"

#include "enginerun.h"
#include "testpdf.h"
#include "tifftools.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

// The Ghostscript renderer with the real script and real Ghostscript.
class TestGsBackend : public QObject
{
    Q_OBJECT

    // The first bytes of a TIFF: enough for a file to be taken for a page.
    static inline const QByteArray TiffHeader{"II*\0\x08\0\0\0", 8};

    // Owns the whole test tree; it is deleted with the test object, after the last test function.
    QTemporaryDir m_dir;
    // Set once in initTestCase to in, out and temp under m_dir; each EngineRun is given m_temp as
    // its temporary area.
    QString m_in, m_out, m_temp;

    // The per-user folder the engine is expected to stage under, e.g. temp/quorvane-1000 for user
    // id 1000.
    QString privateFolder() const { return m_temp + QStringLiteral("/quorvane-%1").arg(::getuid()); }
    // Anything of a document left anywhere in the temporary area.
    QStringList stagedLeftovers() const
    {
        // Full paths of every match, so a failing check shows where the leftover sits.
        QStringList found;
        // Recursive and with hidden entries, so a staged page or folder inside any run or document
        // folder is found, at whatever depth.
        QDirIterator it(m_temp, {QStringLiteral("current*"), QStringLiteral("doc-*")},
                        QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext())
            found.append(it.next());
        return found;
    }

private slots:
    void initTestCase()
    {
        // Every path below is built on m_dir, so nothing can run without it.
        QVERIFY(m_dir.isValid());
        m_in = m_dir.filePath(QStringLiteral("in"));
        m_out = m_dir.filePath(QStringLiteral("out"));
        m_temp = m_dir.filePath(QStringLiteral("temp"));
        QVERIFY(QDir().mkpath(m_in) && QDir().mkpath(m_out) && QDir().mkpath(m_temp));
        // Three pages that differ in size and fill: 72x72, 144x72 and 72x36 points, filled 30, 120
        // and 220, so size and grey each tell which page landed in which file.
        QVERIFY(WriteTestPdf(m_in + QStringLiteral("/report.pdf"),
                             {TestPage{QSize(72, 72), 30, -1, {}}, TestPage{QSize(144, 72), 120, -1, {}},
                              TestPage{QSize(72, 36), 220, -1, {}}}));
    }

    void init()
    {
        // Only files are removed; a folder left in out would survive. QTest calls init before
        // every test function.
        for (const QString &name : QDir(m_out).entryList(QDir::Files))
            QFile::remove(m_out + u'/' + name);
    }

    void threePagesBecomeThreeNumberedTiffs()
    {
        EngineRun s(m_temp);
        // One file per page: the output name report.tif is the stem that numbered page names are
        // derived from.
        const DocumentResult result = PDF_To_TIFF_GS(s.context, {m_in + QStringLiteral("/report.pdf"), m_out + QStringLiteral("/report.tif")});

        QVERIFY(result.converted);
        QCOMPARE(result.pageCount, 3);
        // entryList sorts by name, so this also checks the three-digit padding and that no
        // unnumbered report.tif is written.
        QCOMPARE(QDir(m_out).entryList(QDir::Files),
                 QStringList({"report-001.tif", "report-002.tif", "report-003.tif"}));
        // At 300 dpi one inch of 72 points is 300 pixels, so 144x72 points gives 600x300 and 72x36
        // gives 300x150.
        const QList<QSize> sizes{QSize(300, 300), QSize(600, 300), QSize(300, 150)};
        const QList<int> greys{30, 120, 220};
        for (int i = 0; i < 3; ++i) {
            const QString file = m_out + QStringLiteral("/report-00%1.tif").arg(i + 1);
            QCOMPARE(TiffPageCount(file), 1);
            const TiffPage page = ReadTiffPage(file);
            QCOMPARE(page.size, sizes[i]);
            QCOMPARE(qRound(page.xResolution), 300);
            QCOMPARE(int(page.centrePixel & 0xFF), greys[i]); // the page's own fill: order kept
        }
        // The returned paths follow page order too: the third one is the third file.
        QCOMPARE(result.pages.size(), 3);
        QVERIFY(result.pages[2].endsWith(QStringLiteral("report-003.tif")));
        // After a success nothing staged stays behind, no dialog was shown, and the busy flag is
        // cleared again.
        QVERIFY(stagedLeftovers().isEmpty());
        QVERIFY(s.dialogs.shown.isEmpty());
        QVERIFY(!s.view.applicationBusy);
    }

    void existingPagesAreReplacedOthersKept()
    {
        // report-001.tif is the only name that collides with a page; report-notes.tif shares the
        // stem and report.tif is the output name itself.
        for (const char *name : {"report-001.tif", "report-notes.tif", "report.tif"}) {
            QFile f(m_out + u'/' + QLatin1String(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("user data");
        }
        EngineRun s(m_temp);
        PDF_To_TIFF_GS(s.context, {m_in + QStringLiteral("/report.pdf"), m_out + QStringLiteral("/report.tif")});
        // The nine bytes of "user data" were replaced by a one-page TIFF, while the two other
        // files still hold exactly nine bytes.
        QCOMPARE(TiffPageCount(m_out + QStringLiteral("/report-001.tif")), 1);
        QCOMPARE(QFileInfo(m_out + QStringLiteral("/report-notes.tif")).size(), 9);
        QCOMPARE(QFileInfo(m_out + QStringLiteral("/report.tif")).size(), 9);
    }

    void anAbandonedRunIsRemovedALiveOneKept()
    {
        // What a crashed copy leaves (its lock free), and the folder of a copy still running.
        const auto plantRun = [&](const QString &name) {
            // Each planted run holds a document folder with two page-like files and a staged PDF,
            // and a .lock file beside doc-planted.
            const QString doc = privateFolder() + u'/' + name + QStringLiteral("/doc-planted");
            QVERIFY(QDir().mkpath(doc));
            // Owner-only read, write and search on the private folder and on both planted folders,
            // as a folder made by this user would have.
            QFile::setPermissions(privateFolder(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            for (const QString &folder : {privateFolder() + u'/' + name, doc})
                QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            for (const char *page : {"current00001.tif", "current00002.tif", "current.pdf"})
                QVERIFY(WriteBytes(doc + u'/' + QLatin1String(page), "stale"));
            QVERIFY(WriteBytes(privateFolder() + u'/' + name + QStringLiteral("/.lock"), ""));
        };
        plantRun(QStringLiteral("run-crashd"));
        plantRun(QStringLiteral("run-living"));
        // An exclusive, non-blocking flock on the living run's lock plays a copy still running;
        // the descriptor stays open until the conversion has finished.
        const int held = ::open(QFile::encodeName(privateFolder() + QStringLiteral("/run-living/.lock")).constData(), O_RDWR);
        QVERIFY(held >= 0 && ::flock(held, LOCK_EX | LOCK_NB) == 0);

        EngineRun s(m_temp);
        QVERIFY(WriteTestPdf(m_in + QStringLiteral("/one.pdf"), 1));
        PDF_To_TIFF_GS(s.context, {m_in + QStringLiteral("/one.pdf"), m_out + QStringLiteral("/one.tif")});
        ::close(held);

        // Only the new page arrives, none of the stale files, and its 300x300 size shows it is a
        // real render.
        QCOMPARE(QDir(m_out).entryList(QDir::Files), QStringList({"one-001.tif"}));
        QCOMPARE(ReadTiffPage(m_out + QStringLiteral("/one-001.tif")).size, QSize(300, 300)); // ours, not "stale"
        // The run whose lock was free is gone; the one whose lock was held keeps even its pages.
        QVERIFY(!QFileInfo::exists(privateFolder() + QStringLiteral("/run-crashd")));
        QVERIFY(QFileInfo::exists(privateFolder() + QStringLiteral("/run-living/doc-planted/current00001.tif")));
        // Removed by hand, so the leftover check below sees only what this conversion left.
        QDir(privateFolder() + QStringLiteral("/run-living")).removeRecursively();
        QVERIFY(stagedLeftovers().isEmpty());
    }

    void aBrokenDocumentIsNotConverted_data()
    {
        QTest::addColumn<QByteArray>("content");
        // Rows: an empty file, plain text, and a PDF cut off inside its second object.
        QTest::newRow("zero bytes") << QByteArray();
        QTest::newRow("text named .pdf") << QByteArray("this is not a PDF at all\n");
        QTest::newRow("truncated") << QByteArray("%PDF-1.4\n1 0 obj << /Type /Catalog /Pages 2 0 R >>\nendobj\n2 0 obj <<");
    }
    void aBrokenDocumentIsNotConverted()
    {
        QFETCH(QByteArray, content);
        const QString pdf = m_in + QStringLiteral("/broken.pdf");
        QFile f(pdf);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();

        EngineRun s(m_temp);
        const DocumentResult result = PDF_To_TIFF_GS(s.context, {pdf, m_out + QStringLiteral("/broken.tif")});
        // None of these yield a conversion, a page, an output file, a leftover or a report dialog.
        QVERIFY(!result.converted);
        QVERIFY(result.pages.isEmpty());
        QVERIFY(QDir(m_out).entryList(QDir::Files).isEmpty());
        QVERIFY(stagedLeftovers().isEmpty());
        QVERIFY(s.dialogs.reports.isEmpty());
        QVERIFY(QFile::exists(pdf)); // the user's file is never touched
    }

    void aMissingPdfIsReportedWithBothPaths()
    {
        EngineRun s(m_temp);
        const QString pdf = m_in + QStringLiteral("/missing.pdf");
        const DocumentResult result = PDF_To_TIFF_GS(s.context, {pdf, m_out + QStringLiteral("/missing.tif")});
        QVERIFY(!result.converted);
        // A missing input is classed as unreadable and reported in exactly one dialog.
        QCOMPARE(result.failure.reason, DocumentFailure::Reason::Unreadable);
        QCOMPARE(s.dialogs.reports.size(), 1);
        const QString report = s.dialogs.reports[0];
        // The report must open with the path that was not found, followed by the fixed location
        // line that ends in \r\r.
        QVERIFY2(report.startsWith(QStringLiteral("File not found: ") + pdf
                                   + QStringLiteral("\r\nin Plinthar2021/08/31.PDF.PDF_To_TIFF_GS at line 110\r\r")),
                 qPrintable(report));
        // the staged copy's path: the document's own folder in this copy's run folder
        const QRegularExpression ending(QStringLiteral("\r\npFilename: ") + QRegularExpression::escape(pdf)
                                        + QStringLiteral("\r\nEnviron\\(TEMP\\) \\\\ps\\\\current\\.pdf: ")
                                        + QRegularExpression::escape(privateFolder())
                                        + QStringLiteral("/run-\\w{6}/doc-\\w{6}/current\\.pdf$"));
        // The pattern is anchored with $, so the report must end with pFilename and the staged
        // current.pdf under privateFolder()/run-XXXXXX/doc-XXXXXX, each suffix six word
        // characters.
        QVERIFY2(ending.match(report).hasMatch(), qPrintable(report));
        QVERIFY(QDir(m_out).entryList(QDir::Files).isEmpty());
    }

    void theCropBoxIsWhatIsRendered()
    {
        // 2 x 2 inches of paper, of which the author kept the middle inch
        QVERIFY(WriteTestPdf(m_in + QStringLiteral("/cropped.pdf"),
                             {TestPage{QSize(144, 144), 90, -1, QRectF(36, 36, 72, 72)}}));
        EngineRun s(m_temp);
        PDF_To_TIFF_GS(s.context, {m_in + QStringLiteral("/cropped.pdf"), m_out + QStringLiteral("/cropped.tif")});
        // The crop box keeps 72 points square, 300x300 pixels at 300 dpi; rendering the whole
        // 144-point media would give 600x600.
        QCOMPARE(ReadTiffPage(m_out + QStringLiteral("/cropped-001.tif")).size, QSize(300, 300));
    }

    void pagesAreOrderedByTheirNumber_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("order");
        // A text sort would give 100000, 10001, 99999; the expected order is by number: 10001,
        // 99999, 100000.
        QTest::newRow("past 99999") << QStringList{"current100000.tif", "current99999.tif", "current10001.tif"}
                                    << QStringList{"current10001.tif", "current99999.tif", "current100000.tif"};
        // A text sort would give 1, 10, 9; unpadded numbers must still sort as 1, 9, 10.
        QTest::newRow("unpadded") << QStringList{"current10.tif", "current9.tif", "current1.tif"}
                                  << QStringList{"current1.tif", "current9.tif", "current10.tif"};
        // current.pdf and other00002.tif do not match the page pattern and are left out.
        QTest::newRow("not pages") << QStringList{"current00001.tif", "current.pdf", "other00002.tif", "current00002.tif"}
                                   << QStringList{"current00001.tif", "current00002.tif"};
    }
    void pagesAreOrderedByTheirNumber()
    {
        QFETCH(QStringList, names);
        QFETCH(QStringList, order);
        QTemporaryDir folder;
        for (const QString &name : names)
            QVERIFY(WriteBytes(folder.filePath(name), TiffHeader));
        // a link or a folder under a page's name is never a page
        QVERIFY(QFile::link(folder.filePath(names[0]), folder.filePath(QStringLiteral("current00003.tif"))));
        QVERIFY(QDir().mkdir(folder.filePath(QStringLiteral("current00004.tif"))));
        QStringList listed;
        // StagedPages returns full paths; only the file names are compared.
        for (const QString &page : StagedPages(folder.path()))
            listed.append(QFileInfo(page).fileName());
        QCOMPARE(listed, order);
    }

    // Only an image is a page: a document can have a renderer write other things under a page's name.
    void onlyTiffsAreTakenForPages_data()
    {
        QTest::addColumn<QByteArray>("content"); // of current00002.tif
        QTest::addColumn<bool>("taken");
        // The four TIFF and BigTIFF headers, in both byte orders, are taken; every other row is
        // not.
        QTest::newRow("TIFF, Intel order") << QByteArray("II*\0\x08\0\0\0", 8) << true;
        QTest::newRow("TIFF, Motorola order") << QByteArray("MM\0*\0\0\0\x08", 8) << true;
        QTest::newRow("BigTIFF, Intel order") << QByteArray("II+\0\x08\0\0\0", 8) << true;
        QTest::newRow("BigTIFF, Motorola order") << QByteArray("MM\0+\0\x08\0\0", 8) << true;
        QTest::newRow("a shell script") << QByteArray("#!/bin/sh\necho planted\n") << false;
        QTest::newRow("a PDF") << QByteArray("%PDF-1.4\n") << false;
        QTest::newRow("empty") << QByteArray() << false;
        // Three bytes of a valid start are not enough: a whole header is needed.
        QTest::newRow("a header cut short") << QByteArray("II*") << false;
    }
    void onlyTiffsAreTakenForPages()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, taken);
        QTemporaryDir folder;
        // The valid neighbours show that only the middle file is dropped and that the order of the
        // others is kept.
        QVERIFY(WriteBytes(folder.filePath(QStringLiteral("current00001.tif")), TiffHeader));
        QVERIFY(WriteBytes(folder.filePath(QStringLiteral("current00002.tif")), content));
        QVERIFY(WriteBytes(folder.filePath(QStringLiteral("current00003.tif")), TiffHeader));
        QStringList listed;
        for (const QString &page : StagedPages(folder.path()))
            listed.append(QFileInfo(page).fileName());
        QCOMPARE(listed, taken ? QStringList({"current00001.tif", "current00002.tif", "current00003.tif"})
                               : QStringList({"current00001.tif", "current00003.tif"}));
    }

    void pageNumbersWiden()
    {
        // Numbers are padded to three digits by default and widen past that: 999 gives 999 and
        // 1000 gives 1000, never truncated.
        QCOMPARE(PageFileName(QStringLiteral("/out/report.tif"), 1), QStringLiteral("/out/report-001.tif"));
        QCOMPARE(PageFileName(QStringLiteral("/out/report.tif"), 999), QStringLiteral("/out/report-999.tif"));
        QCOMPARE(PageFileName(QStringLiteral("/out/report.tif"), 1000), QStringLiteral("/out/report-1000.tif"));
        // Only the last suffix is replaced: a.b.tif becomes a.b-002.tif.
        QCOMPARE(PageFileName(QStringLiteral("/out/a.b.tif"), 2), QStringLiteral("/out/a.b-002.tif"));
        // A third argument sets the width: 7 at width 5 becomes 00007, and 12 at width 1 stays 12.
        QCOMPARE(PageFileName(QStringLiteral("/out/report.tif"), 7, 5), QStringLiteral("/out/report-00007.tif"));
        QCOMPARE(PageFileName(QStringLiteral("/out/report.tif"), 12, 1), QStringLiteral("/out/report-12.tif"));
    }

    // Each document's staging folder gets the script and what lies beside it, but not the
    // Ghostscript shipped there on Windows (twenty megabytes a document): the script runs that
    // from the program's own folder.
    void theStagedScriptFolderLeavesTheShippedGhostscriptBehind()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // program/ps mirrors a shipped layout: both scripts, the Windows Ghostscript, a licence
        // file and a nested licence folder.
        const QString ps = dir.filePath(QStringLiteral("program/ps"));
        QVERIFY(QDir().mkpath(ps + QStringLiteral("/licenses")));
        for (const char *name : {"pdf2tiff2.sh", "pdf2tiff2.bat", "gswin64c.exe", "COPYING", "licenses/zlib.copyright"})
            QVERIFY(WriteBytes(ps + u'/' + QLatin1String(name), "x"));
        const QString staged = dir.filePath(QStringLiteral("doc"));
        // Given the program folder, the contents of its ps folder land directly in staged, as the
        // relative paths checked below show.
        StageScriptFolder(dir.filePath(QStringLiteral("program")), staged);

        QStringList copied;
        QDirIterator it(staged, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            copied.append(QDir(staged).relativeFilePath(it.next()));
        // Sorted so the comparison does not depend on the order the iterator yields.
        copied.sort();
        // Every file but gswin64c.exe is copied, the nested folder included.
        QCOMPARE(copied, (QStringList{QStringLiteral("COPYING"), QStringLiteral("licenses/zlib.copyright"),
                                      QStringLiteral("pdf2tiff2.bat"), QStringLiteral("pdf2tiff2.sh")}));
    }
};

// A QCoreApplication main that runs each private slot in turn, with init before each one.
QTEST_GUILESS_MAIN(TestGsBackend)
#include "tst_gsbackend.moc"
