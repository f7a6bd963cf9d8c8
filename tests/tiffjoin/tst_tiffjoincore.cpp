// tiffjoin's pure parts, linked directly: the command line and the choice of BigTIFF.

#include "commandline.h"
#include "joinerror.h"
#include "outputsize.h"
#include "tifffixtures.h"
#include "tiffjoiner.h"
#include "tiffjoinrun.h"
#include "tiffreadback.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <limits>

namespace {

// Converts through toStdString, which encodes as UTF-8.
std::vector<std::string> toArgs(const QStringList &list)
{
    std::vector<std::string> args;
    for (const QString &s : list)
        args.push_back(s.toStdString());
    return args;
}

QStringList fromArgs(const std::vector<std::string> &args)
{
    QStringList list;
    for (const std::string &s : args)
        list << QString::fromStdString(s);
    return list;
}

} // namespace

class TiffJoinCoreTest : public QObject
{
    Q_OBJECT

private slots:
    void parsesCommandLine_data();
    void parsesCommandLine();
    void rejectsCommandLine_data();
    void rejectsCommandLine();
    void placesPageLists_data();
    void placesPageLists();
    void decidesBigTiff_data();
    void decidesBigTiff();
    void estimateBoundsOutputSize();
};

// Rows show that -out and -multi may come in any order and that the -out value may be upper case.
// After "--", every argument, including "--" itself and option names, is a page.
void TiffJoinCoreTest::parsesCommandLine_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QStringList>("pages");
    QTest::newRow("as the app calls it") << QStringList{"-o", "/d/doc.tif", "-out", "tiff", "-multi", "/d/doc-001.tif",
                                                        "/d/doc-002.tif"}
                                         << "/d/doc.tif" << QStringList{"/d/doc-001.tif", "/d/doc-002.tif"};
    QTest::newRow("options in another order")
        << QStringList{"-multi", "a.tif", "-out", "TIFF", "-o", "out.tif", "b.tif"} << "out.tif"
        << QStringList{"a.tif", "b.tif"};
    QTest::newRow("only -o") << QStringList{"-o", "out.tif", "a.tif"} << "out.tif" << QStringList{"a.tif"};
    QTest::newRow("page names after --")
        << QStringList{"-o", "out.tif", "--", "-dash.tif", "--"} << "out.tif" << QStringList{"-dash.tif", "--"};
    QTest::newRow("output beginning with a dash")
        << QStringList{"-o", "-x.tif", "--", "-p.tif"} << "-x.tif" << QStringList{"-p.tif"};
    QTest::newRow("output named --") << QStringList{"-o", "--", "a.tif"} << "--" << QStringList{"a.tif"};
    QTest::newRow("options after -- are pages")
        << QStringList{"-o", "out.tif", "--", "-o", "x", "-list", "-", "-list0", "-multi", "--version", "-h"}
        << "out.tif" << QStringList{"-o", "x", "-list", "-", "-list0", "-multi", "--version", "-h"};
    QTest::newRow("output among the pages")
        << QStringList{"-o", "out.tif", "-multi", "out.tif", "b.tif"} << "out.tif" << QStringList{"out.tif", "b.tif"};
}

void TiffJoinCoreTest::parsesCommandLine()
{
    QFETCH(QStringList, args);
    QFETCH(QString, output);
    QFETCH(QStringList, pages);
    // A successful parse must leave error empty.
    const ParsedCommandLine parsed = parseCommandLine(toArgs(args));
    QCOMPARE(QString::fromStdString(parsed.error), QString());
    QCOMPARE(QString::fromStdString(parsed.command.output), output);
    QCOMPARE(fromArgs(parsed.command.pages), pages);
}

void TiffJoinCoreTest::rejectsCommandLine_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("error");
    QTest::newRow("nothing") << QStringList{} << "missing -o";
    QTest::newRow("no output") << QStringList{"-multi", "a.tif"} << "missing -o";
    QTest::newRow("no pages") << QStringList{"-o", "out.tif", "-out", "tiff", "-multi"} << "no page files";
    QTest::newRow("-o without value") << QStringList{"a.tif", "-o"} << "needs a value";
    QTest::newRow("empty output name") << QStringList{"-o", "", "a.tif"} << "needs a file name";
    QTest::newRow("other format") << QStringList{"-o", "out.tif", "-out", "png", "a.tif"} << "unsupported output format";
    QTest::newRow("unknown option") << QStringList{"-o", "out.tif", "-x", "a.tif"} << "unknown option -x";
    QTest::newRow("-o twice") << QStringList{"-o", "a.tif", "-o", "b.tif", "c.tif"} << "twice";
    QTest::newRow("-list without value") << QStringList{"-o", "out.tif", "-list"} << "needs a value";
    QTest::newRow("-list0 with an empty name") << QStringList{"-o", "out.tif", "-list0", ""} << "needs a file name";
    QTest::newRow("standard input twice") << QStringList{"-o", "out.tif", "-list", "-", "-list", "-"} << "twice";
    QTest::newRow("dashed page before --") << QStringList{"-o", "out.tif", "-p.tif"} << "unknown option -p.tif";
}

void TiffJoinCoreTest::rejectsCommandLine()
{
    QFETCH(QStringList, args);
    QFETCH(QString, error);
    const ParsedCommandLine parsed = parseCommandLine(toArgs(args));
    // Only a substring of the message is required, so wording around it may change.
    QVERIFY2(QString::fromStdString(parsed.error).contains(error), parsed.error.c_str());
}

void TiffJoinCoreTest::placesPageLists_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QStringList>("lists");      // "SEPARATOR:PATH@POSITION"
    QTest::addColumn<QStringList>("pages");
    QTest::newRow("a list alone") << QStringList{"-o", "out.tif", "-list0", "pages.lst"}
                                  << QStringList{"0:pages.lst@0"} << QStringList{};
    QTest::newRow("stdin, then a page") << QStringList{"-o", "out.tif", "-list", "-", "a.tif"}
                                        << QStringList{"n:-@0"} << QStringList{"a.tif"};
    QTest::newRow("between pages") << QStringList{"a.tif", "-list", "one", "b.tif", "-list0", "two", "-o", "out.tif"}
                                   << QStringList{"n:one@1", "0:two@2"} << QStringList{"a.tif", "b.tif"};
    QTest::newRow("list named like an option") << QStringList{"-o", "out.tif", "-list", "-o", "-list0", "--"}
                                               << QStringList{"n:-o@0", "0:--@0"} << QStringList{};
}

void TiffJoinCoreTest::placesPageLists()
{
    QFETCH(QStringList, args);
    QFETCH(QStringList, lists);
    QFETCH(QStringList, pages);
    const ParsedCommandLine parsed = parseCommandLine(toArgs(args));
    QCOMPARE(QString::fromStdString(parsed.error), QString());
    QCOMPARE(QString::fromStdString(parsed.command.output), QString("out.tif"));
    QCOMPARE(fromArgs(parsed.command.pages), pages);
    QStringList got;
    // Any separator other than NUL or newline shows as "?", which no expected entry contains.
    for (const PageListFile &list : parsed.command.lists)
        got << QStringLiteral("%1:%2@%3")
                   .arg(list.separator == '\0' ? "0" : list.separator == '\n' ? "n" : "?")
                   .arg(QString::fromStdString(list.path))
                   .arg(list.position);
    QCOMPARE(got, lists);
}

void TiffJoinCoreTest::decidesBigTiff_data()
{
    QTest::addColumn<qulonglong>("payload");
    QTest::addColumn<bool>("bigTiff");
    // The last payload that still stays classic TIFF; one byte more must switch to BigTIFF.
    const qulonglong edge = kClassicTiffLimit - kBigTiffMargin;
    QTest::newRow("nothing") << qulonglong(0) << false;
    QTest::newRow("one gigabyte") << (qulonglong(1) << 30) << false;
    QTest::newRow("up to the margin") << edge << false;
    QTest::newRow("into the margin") << edge + 1 << true;
    QTest::newRow("four gigabytes") << qulonglong(kClassicTiffLimit) << true;
    // The largest representable payload must still give true.
    QTest::newRow("largest size") << std::numeric_limits<qulonglong>::max() << true;
}

void TiffJoinCoreTest::decidesBigTiff()
{
    QFETCH(qulonglong, payload);
    QFETCH(bool, bigTiff);
    QCOMPARE(needsBigTiff(payload), bigTiff);
}

// The BigTIFF choice rests on the survey's estimate: it must never fall short of the
// file actually written, also for pages that get re-encoded.
void TiffJoinCoreTest::estimateBoundsOutputSize()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Five files holding six pages, with the second file carrying two, covering raw-copied and
    // re-encoded kinds.
    const QList<TestFile> files{
        {{PageKind::RgbLzw, 300, 200, 1}},
        {{PageKind::RgbTiledDeflate, 70, 50, 2}, {PageKind::Palette, 40, 40, 3}},
        {{PageKind::BilevelG4, 128, 96, 4}},
        {{PageKind::OldJpegRgb, 64, 48, 5}},
        {{PageKind::GrayUncompressed, 50, 50, 6}},
    };
    std::vector<std::string> pages;
    QStringList args{"-o", dir.filePath("out.tif"), "-out", "tiff", "-multi"};
    for (int i = 0; i < files.size(); ++i) {
        const QString path = dir.filePath(QStringLiteral("p%1.tif").arg(i));
        QString error;
        QVERIFY2(writeTiff(path, files[i], &error), qPrintable(error));
        pages.push_back(path.toStdString());
        args << path;
    }

    TiffJoiner::Survey survey;
    // survey reports failures by throwing JoinError; QFAIL inside the handler reports its message
    // and ends the test.
    try {
        survey = TiffJoiner::survey(pages);
    } catch (const JoinError &e) {
        QFAIL(e.what());
    }
    QCOMPARE(survey.pageCount, 6u);

    // Runs the real program on the same pages so the estimate can be compared with the file it
    // actually writes.
    const JoinRun run = runTiffJoin(args);
    QVERIFY2(run.finished && run.exitCode == 0, run.err.constData());
    const qint64 written = QFileInfo(dir.filePath("out.tif")).size();
    // The estimate must be at least the written size, or the BigTIFF decision could choose classic
    // TIFF for a file that needs more.
    QVERIFY2(qulonglong(written) <= survey.payloadBytes,
             qPrintable(QStringLiteral("wrote %1 bytes, estimated %2").arg(written).arg(survey.payloadBytes)));
    // Small jobs stay classic TIFF.
    QVERIFY(survey.payloadBytes < 1024 * 1024);
    // Checks the written file too, not only the estimate.
    QVERIFY(!readTiff(dir.filePath("out.tif")).bigTiff);
}

QTEST_GUILESS_MAIN(TiffJoinCoreTest)
#include "tst_tiffjoincore.moc"
