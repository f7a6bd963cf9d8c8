// tiffjoin end to end: the real program on TIFF files written here, results read back
// with libtiff.

#include "minimalpdf.h"
#include "pagecomparison.h"
#include "tifffixtures.h"
#include "tiffjoinrun.h"
#include "tiffreadback.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <tiffio.h>

// Ghostscript and POSIX file modes are this machine's: those two cases are native only.
#ifndef Q_OS_WIN
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Keeps only the permission bits, masking off the file type. Returns 0 when stat fails, so a
// missing file fails a comparison against a nonzero expected mode.
mode_t modeOf(const QString &path)
{
    struct stat st {};
    return stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 0777 : 0;
}

} // namespace
#endif

class TiffJoinTest : public QObject
{
    Q_OBJECT

private slots:
    void joinsEveryPageInOrder_data();
    void joinsEveryPageInOrder();
#ifndef Q_OS_WIN
    void joinsGhostscriptPages();
#endif
    void joinsOutputIntoItself_data();
    void joinsOutputIntoItself();
#ifndef Q_OS_WIN
    void keepsUsualFileModes();
#endif
    void printsVersion();
};

// Each row is a list of input files, and each file is a list of TestPage entries. A file with
// several entries becomes a multi-page input whose pages must appear in sequence in the joined
// output.
void TiffJoinTest::joinsEveryPageInOrder_data()
{
    using K = PageKind;
    QTest::addColumn<QList<TestFile>>("files");
    QTest::newRow("lzw pages of different sizes and resolutions")
        << QList<TestFile>{{{K::RgbLzw, 40, 30, 1, 300}}, {{K::RgbLzw, 64, 80, 2, 150}}, {{K::RgbLzw, 17, 9, 3, 72}}};
    QTest::newRow("uncompressed gray") << QList<TestFile>{{{K::GrayUncompressed, 33, 21, 4}}, {{K::RgbLzw, 20, 20, 5}}};
    QTest::newRow("tiles") << QList<TestFile>{{{K::RgbTiledDeflate, 40, 35, 6}}, {{K::RgbTiledDeflate, 16, 16, 7}}};
    QTest::newRow("ccitt g4, both fill orders")
        << QList<TestFile>{{{K::BilevelG4, 64, 40, 8, 200}}, {{K::BilevelG4LsbFirst, 48, 30, 9, 200}}};
    QTest::newRow("palette") << QList<TestFile>{{{K::Palette, 30, 20, 10}}, {{K::Palette, 12, 40, 11}}};
    QTest::newRow("jpeg with shared tables") << QList<TestFile>{{{K::RgbJpeg, 48, 32, 12}}, {{K::RgbJpeg, 32, 64, 13}}};
    QTest::newRow("alpha sample") << QList<TestFile>{{{K::RgbaLzw, 25, 15, 14}}};
    QTest::newRow("multi-page input between single pages")
        << QList<TestFile>{{{K::RgbLzw, 20, 10, 15}},
                           {{K::BilevelG4, 32, 16, 16}, {K::GrayUncompressed, 11, 13, 17}, {K::RgbTiledDeflate, 20, 18, 18}},
                           {{K::Palette, 9, 9, 19}}};
    QTest::newRow("old-style jpeg re-encoded")
        << QList<TestFile>{{{K::OldJpegRgb, 48, 32, 20}}, {{K::RgbLzw, 10, 10, 21}}, {{K::OldJpegGray, 32, 16, 22, 200}}};
}

// Writes the fixtures, reads them back and joins them with the built program. It then checks that
// only the output was added to the folder and compares each joined page with its input at the same
// position.
void TiffJoinTest::joinsEveryPageInOrder()
{
    QFETCH(QList<TestFile>, files);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());

    QStringList pagePaths;
    QList<TestPage> plannedPages;
    QList<DecodedPage> inputPages;
    for (int i = 0; i < files.size(); ++i) {
        const QString path = dir.filePath(QStringLiteral("page%1.tif").arg(i));
        QString error;
        QVERIFY2(writeTiff(path, files[i], &error), qPrintable(error));
        const ReadTiff in = readTiff(path);
        QVERIFY2(in.error.isEmpty(), qPrintable(in.error));
        // Keeps plannedPages and inputPages index-aligned with the joined pages: every file
        // contributes exactly as many read-back pages as were planned.
        QCOMPARE(in.pages.size(), files[i].size());
        pagePaths << path;
        plannedPages += files[i];
        inputPages += in.pages;
    }
    // Only kinds that isLossless accepts are compared byte for byte with expectedSamples; other
    // kinds skip this check of the fixture.
    for (int k = 0; k < plannedPages.size(); ++k) {
        if (isLossless(plannedPages[k].kind))
            QVERIFY2(inputPages[k].samples == expectedSamples(plannedPages[k]), "fixture wrote other pixels");
    }

    // Snapshot taken before the run. Afterwards the folder may differ only by joined.tif, so any
    // leftover temporary file fails the comparison.
    const QStringList before = entriesOf(dir.path());
    const QString output = dir.filePath("joined.tif");
    const JoinRun run = runTiffJoin(joinArgs(output, pagePaths));
    QVERIFY(run.finished);
    QVERIFY2(run.exitCode == 0, run.err.constData());
    QCOMPARE(run.out, QByteArray());
    // libtiff may warn (it does about old-style JPEG), nothing more.
    for (const QByteArray &line : run.err.split('\n'))
        QVERIFY2(line.isEmpty() || line.startsWith("tiffjoin: warning: "), line.constData());
    QStringList expectedEntries = before;
    expectedEntries << "joined.tif";
    expectedEntries.sort();
    QCOMPARE(entriesOf(dir.path()), expectedEntries);

    const ReadTiff joined = readTiff(output);
    QVERIFY2(joined.error.isEmpty(), qPrintable(joined.error));
    QCOMPARE(joined.pages.size(), inputPages.size());
    for (int k = 0; k < inputPages.size(); ++k) {
        // Tells checkJoinedPage whether this page's stored data should be identical or only its
        // decoded content.
        checkJoinedPage(inputPages[k], joined.pages[k], isCopiedRaw(plannedPages[k].kind), k, int(inputPages.size()));
        // A failing QCOMPARE inside the helper returns only from the helper, so the test must stop
        // itself here.
        if (QTest::currentTestFailed())
            return;
        // Pages that are not copied raw must come out LZW-compressed. Gray old-style JPEG stays
        // gray; every other re-encoded kind becomes RGB.
        if (!isCopiedRaw(plannedPages[k].kind)) {
            QCOMPARE(joined.pages[k].compression, uint16_t(COMPRESSION_LZW));
            const bool gray = plannedPages[k].kind == PageKind::OldJpegGray;
            QCOMPARE(joined.pages[k].photometric, uint16_t(gray ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB));
        }
    }
}

#ifndef Q_OS_WIN
// Renders a generated PDF with Ghostscript into one LZW TIFF per page, joins those files, and
// checks sizes, resolution, colour model and unchanged stored data.
void TiffJoinTest::joinsGhostscriptPages()
{
    const QString gs = QStandardPaths::findExecutable("gs");
    QVERIFY2(!gs.isEmpty(), "Ghostscript (gs) is needed");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QList<QSize> sizes{{200, 100}, {120, 160}, {90, 90}};
    QVERIFY(writeFile(dir.filePath("in.pdf"), minimalPdf(sizes)));

    QProcess render;
    render.setWorkingDirectory(dir.path());
    render.start(gs, {"-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-r72", "-sDEVICE=tiff24nc", "-sCompression=lzw",
                      "-sOutputFile=p%05d.tif", "in.pdf"});
    // Gives Ghostscript up to 60 seconds.
    QVERIFY(render.waitForFinished(60000));
    QVERIFY2(render.exitCode() == 0, render.readAllStandardError().constData());

    QStringList pagePaths;
    QList<DecodedPage> inputPages;
    for (int i = 1; i <= sizes.size(); ++i) {
        // Ghostscript numbers its pages from 1 with %05d, so the first page is p00001.tif; this
        // rebuilds the same names.
        pagePaths << dir.filePath(QStringLiteral("p%1.tif").arg(i, 5, 10, QLatin1Char('0')));
        const ReadTiff in = readTiff(pagePaths.last());
        QVERIFY2(in.error.isEmpty(), qPrintable(in.error));
        QCOMPARE(in.pages.size(), 1);
        inputPages += in.pages;
    }

    const QString output = dir.filePath("document.tif");
    const JoinRun run = runTiffJoin(joinArgs(output, pagePaths));
    QVERIFY(run.finished);
    QVERIFY2(run.exitCode == 0, run.err.constData());
    QCOMPARE(run.out, QByteArray());

    const ReadTiff joined = readTiff(output);
    QVERIFY2(joined.error.isEmpty(), qPrintable(joined.error));
    QCOMPARE(joined.pages.size(), sizes.size());
    for (int k = 0; k < sizes.size(); ++k) {
        const DecodedPage &page = joined.pages[k];
        QCOMPARE(QSize(int(page.width), int(page.height)), sizes[k]);
        QCOMPARE(page.xResolution, 72.0f);
        QCOMPARE(page.photometric, uint16_t(PHOTOMETRIC_RGB));
        QCOMPARE(page.compression, uint16_t(COMPRESSION_LZW));
        // Ghostscript writes LZW RGB pages, which the join keeps as stored, hence true.
        checkJoinedPage(inputPages[k], page, true, k, int(sizes.size()));
        if (QTest::currentTestFailed())
            return;
    }
}

#endif

void TiffJoinTest::joinsOutputIntoItself_data()
{
    QTest::addColumn<int>("outputPages");
    QTest::addColumn<bool>("pageAfter");
    QTest::newRow("output listed among the pages") << 2 << true;
    // A one-page document whose only page file already carries the output's name.
    QTest::newRow("output as its own only page") << 1 << false;
}

// The output file is also an input, so the join must read its old pages before replacing it.
void TiffJoinTest::joinsOutputIntoItself()
{
    QFETCH(int, outputPages);
    QFETCH(bool, pageAfter);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString error;
    const QString output = dir.filePath("doc.tif");
    TestFile existing;
    for (int i = 0; i < outputPages; ++i)
        existing << TestPage{PageKind::RgbLzw, 30 + i, 20, 40 + i};
    QVERIFY2(writeTiff(output, existing, &error), qPrintable(error));
    QStringList pagePaths{output};
    // Read before the run, because the run overwrites this file.
    QList<DecodedPage> expected = readTiff(output).pages;
    if (pageAfter) {
        pagePaths << dir.filePath("more.tif");
        QVERIFY2(writeTiff(pagePaths.last(), {{PageKind::BilevelG4, 40, 24, 50}}, &error), qPrintable(error));
        expected += readTiff(pagePaths.last()).pages;
    }

    const JoinRun run = runTiffJoin(joinArgs(output, pagePaths));
    QVERIFY(run.finished);
    QVERIFY2(run.exitCode == 0, run.err.constData());

    const ReadTiff joined = readTiff(output);
    QVERIFY2(joined.error.isEmpty(), qPrintable(joined.error));
    QCOMPARE(joined.pages.size(), expected.size());
    for (int k = 0; k < expected.size(); ++k) {
        checkJoinedPage(expected[k], joined.pages[k], true, k, int(expected.size()));
        if (QTest::currentTestFailed())
            return;
    }
}

#ifndef Q_OS_WIN
void TiffJoinTest::keepsUsualFileModes()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString error;
    const QString page = dir.filePath("page.tif");
    QVERIFY2(writeTiff(page, {{PageKind::RgbLzw, 20, 10, 60}}, &error), qPrintable(error));

    // A new output gets the mode of any new file, not the owner-only mode of a temporary file.
    const mode_t mask = umask(0);
    umask(mask);
    const QString fresh = dir.filePath("fresh.tif");
    JoinRun run = runTiffJoin(joinArgs(fresh, {page}));
    QVERIFY2(run.finished && run.exitCode == 0, run.err.constData());
    // For example, a mask of 022 gives 0644.
    QCOMPARE(modeOf(fresh), mode_t(0666 & ~mask));

    // A replaced output keeps its own mode.
    const QString replaced = dir.filePath("replaced.tif");
    QVERIFY(writeFile(replaced, "an earlier result"));
    QVERIFY(chmod(QFile::encodeName(replaced).constData(), 0640) == 0);
    run = runTiffJoin(joinArgs(replaced, {page}));
    QVERIFY2(run.finished && run.exitCode == 0, run.err.constData());
    // The existing mode 0640 must survive replacement, and the content must now be a one-page
    // TIFF.
    QCOMPARE(modeOf(replaced), mode_t(0640));
    QCOMPARE(readTiff(replaced).pages.size(), 1);
}

#endif

void TiffJoinTest::printsVersion()
{
    const JoinRun run = runTiffJoin({"--version"});
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 0);
    // Adjacent string literals concatenate, so the expected version comes straight from the
    // build's macro.
    QCOMPARE(run.out, QByteArray("tiffjoin " TIFFJOIN_EXPECTED_VERSION "\n"));
    QCOMPARE(run.err, QByteArray());
}

QTEST_GUILESS_MAIN(TiffJoinTest)
#include "tst_tiffjoin.moc"
