// Pages as Ghostscript's TIFF devices write them, joined without loss: the same pixels,
// resolution, photometric, scheme, fill order and strips as each input page.

#include "minimalpdf.h"
#include "pagecomparison.h"
#include "tiffjoinrun.h"
#include "tiffreadback.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <tiffio.h>

class TiffJoinGhostscriptTest : public QObject
{
    Q_OBJECT

private slots:
    void joinsDevicePagesLosslessly_data();
    void joinsDevicePagesLosslessly();
};

// Each row gives the Ghostscript device arguments and what that device is expected to write:
// compression, bits per sample, fill order, and whether a page fits in one strip. The test checks
// the rendered inputs against these before joining, so a row whose device writes something else
// fails early instead of quietly testing another case.
void TiffJoinGhostscriptTest::joinsDevicePagesLosslessly_data()
{
    QTest::addColumn<QStringList>("device"); // Ghostscript arguments
    QTest::addColumn<int>("compression");
    QTest::addColumn<int>("bitsPerSample");
    QTest::addColumn<int>("fillOrder");
    QTest::addColumn<bool>("oneStrip"); // a strip holds the whole page
    const int g3 = COMPRESSION_CCITTFAX3;
    const int g4 = COMPRESSION_CCITTFAX4;
    const int msb = FILLORDER_MSB2LSB;
    QTest::newRow("group 4") << QStringList{"-sDEVICE=tiffg4"} << g4 << 1 << msb << true;
    QTest::newRow("group 4, lsb first") << QStringList{"-sDEVICE=tiffg4", "-dFillOrder=2"} << g4 << 1
                                        << int(FILLORDER_LSB2MSB) << true;
    QTest::newRow("group 3") << QStringList{"-sDEVICE=tiffg3"} << g3 << 1 << msb << true;
    QTest::newRow("group 3, 2-d") << QStringList{"-sDEVICE=tiffg32d"} << g3 << 1 << msb << true;
    QTest::newRow("group 3, fax resolution") << QStringList{"-sDEVICE=tiffg3", "-r204x196"} << g3 << 1 << msb << true;
    QTest::newRow("greyscale") << QStringList{"-sDEVICE=tiffgray"} << int(COMPRESSION_NONE) << 8 << msb << false;
    // The strip size limit splits each greyscale page into several strips of several rows each, so
    // oneStrip is false.
    QTest::newRow("greyscale lzw, multi-row strips")
        << QStringList{"-sDEVICE=tiffgray", "-sCompression=lzw", "-dMaxStripSize=20000"} << int(COMPRESSION_LZW) << 8
        << msb << false;
    // The large strip size limit lets a whole page go into a single strip, which the rawChunks
    // check requires.
    QTest::newRow("24-bit, one strip a page") << QStringList{"-sDEVICE=tiff24nc", "-dMaxStripSize=1000000"}
                                              << int(COMPRESSION_NONE) << 8 << msb << true;
    QTest::newRow("24-bit lzw, one strip a page")
        << QStringList{"-sDEVICE=tiff24nc", "-sCompression=lzw", "-dMaxStripSize=1000000"} << int(COMPRESSION_LZW) << 8
        << msb << true;
    QTest::newRow("24-bit, default strips") << QStringList{"-sDEVICE=tiff24nc"} << int(COMPRESSION_NONE) << 8 << msb
                                            << false;
}

void TiffJoinGhostscriptTest::joinsDevicePagesLosslessly()
{
    QFETCH(QStringList, device);
    QFETCH(int, compression);
    QFETCH(int, bitsPerSample);
    QFETCH(int, fillOrder);
    QFETCH(bool, oneStrip);
    // findExecutable searches PATH. The test fails when gs is absent; it does not skip.
    const QString gs = QStandardPaths::findExecutable("gs");
    QVERIFY2(!gs.isEmpty(), "Ghostscript (gs) is needed");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Three pages of different sizes, so a joined page compared against the wrong input shows up.
    const QList<QSize> sizes{{200, 100}, {120, 160}, {90, 90}};
    QVERIFY(writeFile(dir.filePath("in.pdf"), minimalPdf(sizes)));

    QProcess render;
    render.setWorkingDirectory(dir.path());
    QStringList gsArgs{"-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-r150"};
    // The device arguments come after the common ones. %03d makes gs write one file per page,
    // numbered from 001.
    gsArgs << device << "-sOutputFile=p%03d.tif" << "in.pdf";
    render.start(gs, gsArgs);
    QVERIFY(render.waitForFinished(60000));
    QVERIFY2(render.exitCode() == 0, render.readAllStandardError().constData());

    QStringList pagePaths;
    QList<DecodedPage> inputPages;
    for (int i = 1; i <= sizes.size(); ++i) {
        // arg(i, 3, 10, '0') pads to three digits to match %03d: page 2 gives p002.tif.
        pagePaths << dir.filePath(QStringLiteral("p%1.tif").arg(i, 3, 10, QLatin1Char('0')));
        const ReadTiff in = readTiff(pagePaths.last());
        QVERIFY2(in.error.isEmpty(), qPrintable(in.error));
        QCOMPARE(in.pages.size(), 1);
        // The device wrote what this row is about.
        const DecodedPage &page = in.pages.first();
        QCOMPARE(int(page.compression), compression);
        QCOMPARE(int(page.bitsPerSample), bitsPerSample);
        QCOMPARE(int(page.fillOrder), fillOrder);
        // This holds in every row, including the one-strip rows, so no input is stored one row per
        // strip.
        QVERIFY2(page.rowsPerStrip > 1, "strips of several rows");
        QCOMPARE(page.rawChunks.size() == 1, oneStrip);
        inputPages += in.pages;
    }

    const QString output = dir.filePath("document.tif");
    const JoinRun run = runTiffJoin(joinArgs(output, pagePaths));
    QVERIFY(run.finished);
    QVERIFY2(run.exitCode == 0, run.err.constData());
    // The exit code alone is not enough: the join must also print nothing on standard error.
    QCOMPARE(run.err, QByteArray());

    const ReadTiff joined = readTiff(output);
    QVERIFY2(joined.error.isEmpty(), qPrintable(joined.error));
    QCOMPARE(joined.pages.size(), inputPages.size());
    for (int k = 0; k < inputPages.size(); ++k) {
        // A failed QCOMPARE inside a helper returns only from that helper. The loop therefore
        // checks currentTestFailed itself and stops at the first mismatching page.
        checkJoinedPage(inputPages[k], joined.pages[k], true, k, int(inputPages.size()));
        if (QTest::currentTestFailed())
            return;
    }
}

QTEST_GUILESS_MAIN(TiffJoinGhostscriptTest)
#include "tst_tiffjoinghostscript.moc"
