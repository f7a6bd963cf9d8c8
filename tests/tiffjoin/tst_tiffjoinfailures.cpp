// tiffjoin's failures: each ends with exit code 1 (2 for the command line) and a message
// on stderr, leaves an existing output as it was and no temporary file behind.

#include "tifffixtures.h"
#include "tiffjoinrun.h"
#include "unprivilegedrun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

// One value per failure case; the switch in failsWithoutTouchingOutput turns each into its setup.
enum class Failure {
    MissingPage,
    TextFileAsPage,
    TruncatedPage,
    MissingOutputFolder,
    UnwritableOutputFolder,
    ReadOnlyOutput,
    OutputIsFolder,
    WriteFails,
    ReplaceRefused,
};
// Needed so QTest::addColumn and QFETCH can carry the enum through QVariant.
Q_DECLARE_METATYPE(Failure)


class TiffJoinFailureTest : public QObject
{
    Q_OBJECT

private slots:
    void failsWithoutTouchingOutput_data();
    void failsWithoutTouchingOutput();
    void rejectsBadCommandLine_data();
    void rejectsBadCommandLine();
};

void TiffJoinFailureTest::failsWithoutTouchingOutput_data()
{
    QTest::addColumn<Failure>("failure");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing page file") << Failure::MissingPage << "missing.tif: No such file";
    QTest::newRow("text file named .tif") << Failure::TextFileAsPage << "notes.tif: not a readable TIFF";
    QTest::newRow("page data cut short") << Failure::TruncatedPage << "cut.tif: page 1: cannot read strip 1";
    QTest::newRow("output folder missing") << Failure::MissingOutputFolder << "no-such-folder";
    QTest::newRow("output folder not writable") << Failure::UnwritableOutputFolder << "locked: Permission denied";
    QTest::newRow("output file read-only") << Failure::ReadOnlyOutput << "out.tif: Permission denied";
    QTest::newRow("output is a folder") << Failure::OutputIsFolder << "is a folder";
    QTest::newRow("write fails midway") << Failure::WriteFails << "File too large";
    // Refused only at the very end, when the complete file is to take the output's name:
    // a sticky folder and another user's output.
    QTest::newRow("output cannot be replaced") << Failure::ReplaceRefused << "out.tif: Operation not permitted";
}

// Builds one failure case, runs the program and checks for exit code 1 with a message. It also
// checks that an earlier output is unchanged or that no output appeared, and that no new entry was
// left in the watched folder.
void TiffJoinFailureTest::failsWithoutTouchingOutput()
{
    QFETCH(Failure, failure);
    QFETCH(QString, message);
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString dir = tmp.path();
    // Open to the unprivileged user of the permission cases.
    QVERIFY(chmod(QFile::encodeName(dir).constData(), 0777) == 0);

    QString error;
    const QString good = dir + "/good.tif";
    QVERIFY2(writeTiff(good, {{PageKind::GrayUncompressed, 120, 120, 70}}, &error), qPrintable(error));
    QStringList pages{good};
    QString outFolder = dir;
    // When true, an earlier output is written before the run and must still hold those bytes
    // afterwards.
    bool presetOutput = true;
    Unprivileged runner;
    std::function<void()> childSetup;

    switch (failure) {
    case Failure::MissingPage:
        pages << dir + "/missing.tif";
        break;
    case Failure::TextFileAsPage:
        pages << dir + "/notes.tif";
        QVERIFY(writeFile(pages.last(), "just some notes\n"));
        break;
    case Failure::TruncatedPage:
        pages << dir + "/cut.tif";
        QVERIFY(writeTruncatedTiff(pages.last()));
        break;
    case Failure::MissingOutputFolder:
        outFolder = dir + "/no-such-folder";
        presetOutput = false;
        break;
    case Failure::UnwritableOutputFolder:
        outFolder = dir + "/locked";
        QVERIFY(QDir(dir).mkdir("locked"));
        // Run as another user, so the read-only folder actually refuses writes.
        runner = unprivilegedIn(dir);
        break;
    case Failure::ReadOnlyOutput:
        runner = unprivilegedIn(dir);
        break;
    case Failure::OutputIsFolder:
        QVERIFY(QDir(dir).mkdir("out.tif"));
        presetOutput = false;
        break;
    case Failure::ReplaceRefused:
        outFolder = dir + "/sticky";
        QVERIFY(QDir(dir).mkdir("sticky"));
        runner = unprivilegedIn(dir);
        // Without a child setup from unprivilegedIn, this case cannot act as another user and is
        // skipped; the other permission cases still run.
        if (!runner.childSetup)
            QSKIP("needs root to act as another user");
        break;
    case Failure::WriteFails:
        // Three pages. The child's RLIMIT_FSIZE of 20000 bytes makes writes past that size fail
        // with EFBIG, whose text is "File too large".
        pages << good << good;
        // The second page's data pass the limit.
        childSetup = [] {
            const rlimit limit{20000, 20000};
            setrlimit(RLIMIT_FSIZE, &limit);
        };
        break;
    }

    // For MissingOutputFolder the folder never exists, which is why no earlier output is preset
    // there.
    const QString output = outFolder + "/out.tif";
    const QByteArray previous = "an earlier result";
    if (presetOutput)
        QVERIFY(writeFile(output, previous));
    if (failure == Failure::UnwritableOutputFolder) {
        // The file itself may be replaced; only its folder refuses new files.
        QVERIFY(chmod(QFile::encodeName(output).constData(), 0666) == 0);
        QVERIFY(chmod(QFile::encodeName(outFolder).constData(), 0555) == 0);
    }
    if (failure == Failure::ReadOnlyOutput)
        QVERIFY(chmod(QFile::encodeName(output).constData(), 0444) == 0);
    if (failure == Failure::ReplaceRefused) {
        QVERIFY(chmod(QFile::encodeName(output).constData(), 0666) == 0);
        // 01777 is world-writable with the sticky bit. The other user may write into the 0666 file
        // but may not rename over or remove it, which yields "Operation not permitted".
        QVERIFY(chmod(QFile::encodeName(outFolder).constData(), 01777) == 0);
    }
    // Restores a writable folder on every exit, including a failed QVERIFY, so QTemporaryDir can
    // delete its contents.
    auto unlock = qScopeGuard([&] { chmod(QFile::encodeName(outFolder).constData(), 0755); });

    // If the output folder does not exist, its parent is where a stray file would appear, so that
    // folder is watched instead.
    const QString watched = QFileInfo::exists(outFolder) ? outFolder : dir;
    const QStringList before = entriesOf(watched);
    // A case's own childSetup replaces the runner's; only WriteFails sets one, and there the
    // runner is left at its default.
    const JoinRun run = runTiffJoin(joinArgs(output, pages), runner.program,
                                    childSetup ? childSetup : runner.childSetup);

    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.out, QByteArray());
    QVERIFY2(run.err.startsWith("tiffjoin: "), run.err.constData());
    QVERIFY2(run.err.contains(message.toUtf8()), run.err.constData());
    if (presetOutput)
        QCOMPARE(readFile(output), previous);
    else if (failure != Failure::OutputIsFolder)
        QVERIFY(!QFileInfo::exists(output));
    // No temporary file left behind.
    QCOMPARE(entriesOf(watched), before);
}

// PAGE and OUT are placeholders replaced with real paths before the run.
void TiffJoinFailureTest::rejectsBadCommandLine_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("no output") << QStringList{"-out", "tiff", "-multi", "PAGE"};
    QTest::newRow("other output format") << QStringList{"-o", "OUT", "-out", "png", "-multi", "PAGE"};
    QTest::newRow("no pages") << QStringList{"-o", "OUT", "-out", "tiff", "-multi"};
}

void TiffJoinFailureTest::rejectsBadCommandLine()
{
    QFETCH(QStringList, args);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString error;
    const QString page = dir.filePath("page.tif");
    QVERIFY2(writeTiff(page, {{PageKind::RgbLzw, 8, 8, 80}}, &error), qPrintable(error));
    args.replaceInStrings("PAGE", page);
    args.replaceInStrings("OUT", dir.filePath("out.tif"));

    const JoinRun run = runTiffJoin(args);
    QVERIFY(run.finished);
    // Command-line errors exit with 2, unlike the failures during the join, which exit with 1.
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.out, QByteArray());
    QVERIFY2(run.err.startsWith("tiffjoin: ") && run.err.contains("usage:"), run.err.constData());
    // Nothing besides the page may appear, so a rejected command line creates no output or
    // temporary file.
    QCOMPARE(entriesOf(dir.path()), QStringList{"page.tif"});
}

QTEST_GUILESS_MAIN(TiffJoinFailureTest)
#include "tst_tiffjoinfailures.moc"
