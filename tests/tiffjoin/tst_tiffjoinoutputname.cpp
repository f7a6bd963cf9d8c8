// What stands at the output's name, and names that look like options: the output is
// replaced as a name (a link there is replaced, never followed), and a path is never
// taken for an option.

#include "tifffixtures.h"
#include "tiffjoinrun.h"
#include "tiffreadback.h"
#include "unprivilegedrun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

// Selects what is placed at the output's name before the join. Each value has its own row in
// replacesOutputAsName_data.
enum class AtOutput {
    LinkToRootOnlyFile,
    DanglingLink,
    LinkToFolder,
    HardLinkToRootOnlyFile,
    LinkToReadOnlyFile,
    ReadOnlyFile,
    LinkInStickyFolder,
};
Q_DECLARE_METATYPE(AtOutput)

namespace {

QByteArray encoded(const QString &path)
{
    return QFile::encodeName(path);
}

// lstat examines the name itself, not what a link names. If the call fails, st stays zero-filled.
struct stat lstatOf(const QString &path)
{
    struct stat st {};
    lstat(encoded(path).constData(), &st);
    return st;
}

// QFileInfo::symLinkTarget gives an empty string when the name is not a symbolic link.
QString linkTarget(const QString &path)
{
    return QFileInfo(path).symLinkTarget();
}

} // namespace

class TiffJoinOutputNameTest : public QObject
{
    Q_OBJECT

private slots:
    void replacesOutputAsName_data();
    void replacesOutputAsName();
    void neverReadsPathsAsOptions_data();
    void neverReadsPathsAsOptions();
};

void TiffJoinOutputNameTest::replacesOutputAsName_data()
{
    QTest::addColumn<AtOutput>("atOutput");
    QTest::addColumn<bool>("asNobody");
    QTest::addColumn<QString>("refusal"); // empty: the output is replaced
    QTest::newRow("link to a root-only file") << AtOutput::LinkToRootOnlyFile << false << QString();
    QTest::newRow("dangling link") << AtOutput::DanglingLink << false << QString();
    QTest::newRow("link to a folder") << AtOutput::LinkToFolder << false << QString();
    // The hard link shares an inode with the root-only file. Replacing the name must still leave
    // that file's bytes and mode unchanged.
    QTest::newRow("hard link to a root-only file") << AtOutput::HardLinkToRootOnlyFile << false << QString();
    // The read-only rule looks at the output itself, not at what a link names.
    QTest::newRow("link to a read-only file") << AtOutput::LinkToReadOnlyFile << true << QString();
    QTest::newRow("read-only file is kept") << AtOutput::ReadOnlyFile << true << "Permission denied";
    // The folder's sticky bit forbids replacing another's link: refused, not followed.
    QTest::newRow("another's link in a sticky folder")
        << AtOutput::LinkInStickyFolder << true << "Operation not permitted";
}

void TiffJoinOutputNameTest::replacesOutputAsName()
{
    QFETCH(AtOutput, atOutput);
    QFETCH(bool, asNobody);
    QFETCH(QString, refusal);
    // Rows run as kNobody need root to switch users, so they are skipped otherwise.
    if (asNobody && geteuid() != 0)
        QSKIP("needs root to act as another user");
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString dir = tmp.path();
    // Opens the temporary folder to other users, so the unprivileged runner can reach the folders
    // inside it.
    QVERIFY(chmod(encoded(dir).constData(), 0755) == 0);
    QDir(dir).mkdir("shared");
    QDir(dir).mkdir("private");
    QDir(dir).mkdir("mine");
    const QString shared = dir + "/shared";
    const QString privateDir = dir + "/private";
    const QString mine = dir + "/mine";
    // shared is writable by everyone, so any user can create names in it. Only the sticky row adds
    // 01777, which keeps a user from removing or renaming an entry owned by someone else.
    QVERIFY(chmod(encoded(shared).constData(), atOutput == AtOutput::LinkInStickyFolder ? 01777 : 0777) == 0);
    // Only the owner can enter private, so the victim inside it cannot be reached through a path
    // by another user.
    QVERIFY(chmod(encoded(privateDir).constData(), 0700) == 0);
    // "|| !asNobody" lets runs that are not root continue when chown fails; only rows run as
    // kNobody need mine to belong to that user.
    QVERIFY(chown(encoded(mine).constData(), kNobody, kNobody) == 0 || !asNobody);

    QString error;
    const QString page = dir + "/page.tif";
    QVERIFY2(writeTiff(page, {{PageKind::BilevelG4, 40, 20, 3}}, &error), qPrintable(error));
    // The page must be readable by the unprivileged runner.
    QVERIFY(chmod(encoded(page).constData(), 0644) == 0);

    // The file the planted name leads to, and what it must keep.
    const QByteArray victimBytes = "not to be overwritten";
    QString victim = privateDir + "/secret";
    mode_t victimMode = 0600;
    // In these two rows the link names a file of the joining user's own, in mine. It is read-only
    // (0444) in one row and writable (0644) in the sticky row.
    if (atOutput == AtOutput::LinkToReadOnlyFile || atOutput == AtOutput::LinkInStickyFolder) {
        victim = mine + (atOutput == AtOutput::LinkToReadOnlyFile ? "/keep.tif" : "/own.tif");
        victimMode = atOutput == AtOutput::LinkToReadOnlyFile ? 0444 : 0644;
    }
    QVERIFY(writeFile(victim, victimBytes));
    QVERIFY(chmod(encoded(victim).constData(), victimMode) == 0);
    if (victim.startsWith(mine))
        QVERIFY(chown(encoded(victim).constData(), kNobody, kNobody) == 0 || !asNobody);

    const QString output = shared + "/report.tif";
    const QByteArray out = encoded(output);
    switch (atOutput) {
    case AtOutput::LinkToRootOnlyFile:
    case AtOutput::LinkToReadOnlyFile:
    case AtOutput::LinkInStickyFolder:
        QVERIFY(symlink(encoded(victim).constData(), out.constData()) == 0);
        break;
    case AtOutput::DanglingLink:
        QVERIFY(symlink(encoded(privateDir + "/not-yet").constData(), out.constData()) == 0);
        break;
    case AtOutput::LinkToFolder:
        QVERIFY(symlink(encoded(privateDir).constData(), out.constData()) == 0);
        break;
    case AtOutput::HardLinkToRootOnlyFile:
        QVERIFY(link(encoded(victim).constData(), out.constData()) == 0);
        break;
    case AtOutput::ReadOnlyFile:
        QVERIFY(writeFile(output, victimBytes));
        // A real file sits at the output, owned by kNobody with mode 0444. The row expects the
        // join to refuse with "Permission denied".
        QVERIFY(chmod(out.constData(), 0444) == 0);
        QVERIFY(chown(out.constData(), kNobody, kNobody) == 0);
        break;
    }
    // A link the user running the join could have placed; in the sticky folder, root's.
    if (asNobody && atOutput != AtOutput::LinkInStickyFolder)
        QVERIFY(lchown(out.constData(), kNobody, kNobody) == 0);
    // Recorded before the run, so the inode and link target can be compared afterwards.
    const struct stat planted = lstatOf(output);
    const QString plantedTarget = linkTarget(output);

    const QStringList sharedBefore = entriesOf(shared);
    const QStringList privateBefore = entriesOf(privateDir);
    const QStringList mineBefore = entriesOf(mine);
    // A default-constructed Unprivileged runs the join as the current user.
    const Unprivileged runner = asNobody ? unprivilegedIn(dir) : Unprivileged{};
    const JoinRun run = runTiffJoin(joinArgs(output, {page}), runner.program, runner.childSetup);
    QVERIFY(run.finished);

    // Whatever the outcome, what the name led to is untouched and nothing was added beside it.
    QCOMPARE(readFile(victim), victimBytes);
    QCOMPARE(lstatOf(victim).st_mode & 07777, victimMode);
    QCOMPARE(entriesOf(privateDir), privateBefore);
    QCOMPARE(entriesOf(mine), mineBefore);
    // The listing matches even after a successful join, because report.tif keeps its name and no
    // temporary is left beside it.
    QCOMPARE(entriesOf(shared), sharedBefore);

    if (refusal.isEmpty()) {
        QVERIFY2(run.exitCode == 0, run.err.constData());
        const struct stat now = lstatOf(output);
        QVERIFY2(S_ISREG(now.st_mode), "a regular file takes the name's place");
        // A new inode shows the name was pointed at a new file, not written through a link or into
        // the hard-linked file. A link count of 1 shows that file is shared with no other name.
        QVERIFY(now.st_ino != planted.st_ino);
        QCOMPARE(now.st_nlink, nlink_t(1));
        QCOMPARE(readTiff(output).pages.size(), 1);
        if (atOutput != AtOutput::HardLinkToRootOnlyFile) {
            // A new file's mode, not that of what the link names.
            const mode_t mask = umask(0);
            umask(mask);
            QCOMPARE(now.st_mode & 0777, mode_t(0666 & ~mask));
        }
    } else {
        // A refusal exits with 1 and leaves the name exactly as planted: the same inode and the
        // same link target. The messages are the standard strerror texts for EACCES and EPERM.
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(refusal.toUtf8()), run.err.constData());
        const struct stat now = lstatOf(output);
        QCOMPARE(now.st_ino, planted.st_ino);
        QCOMPARE(linkTarget(output), plantedTarget);
        if (atOutput == AtOutput::ReadOnlyFile)
            QCOMPARE(readFile(output), victimBytes);
    }
}

void TiffJoinOutputNameTest::neverReadsPathsAsOptions_data()
{
    // Run in a folder holding the page files "-p.tif", "-o", "-multi", "--", "-list",
    // "-" and "other.tif", and the list file "-names.lst" ("-p.tif", "-o").
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("output"); // empty: refused
    QTest::addColumn<int>("pages");
    // "-x.tif" is taken as the value of -o, and "--" makes "-p.tif" a page.
    QTest::newRow("output beginning with a dash") << QStringList{"-o", "-x.tif", "--", "-p.tif"} << QByteArray()
                                                  << "-x.tif" << 1;
    // The value of -o is taken as given, even when it is "--". Only the second "--" ends the
    // options, after -out tiff and -multi.
    QTest::newRow("output named --") << QStringList{"-o", "--", "-out", "tiff", "-multi", "--", "-p.tif"}
                                     << QByteArray() << "--" << 1;
    QTest::newRow("output named like an option")
        << QStringList{"-out", "tiff", "-o", "-multi", "-multi", "--", "-p.tif"} << QByteArray() << "-multi" << 1;
    // "-" as the output is the file of that name in the folder, which is replaced; its old bytes
    // are dropped from `before` below.
    QTest::newRow("output named -") << QStringList{"-o", "-", "other.tif"} << QByteArray() << "-" << 1;
    // All seven names after "--" are pages: "-o", "other.tif", "-multi", "--", "-list", "-" and
    // "-p.tif".
    QTest::newRow("every name after -- is a page")
        << QStringList{"-o", "out.tif", "-out", "tiff", "-multi", "--", "-o", "other.tif", "-multi", "--", "-list",
                       "-", "-p.tif"}
        << QByteArray() << "out.tif" << 7;
    QTest::newRow("a lone - is a page") << QStringList{"-o", "out.tif", "-"} << QByteArray() << "out.tif" << 1;
    // "-names.lst" is taken as the value of -list. It names "-p.tif" and "-o", which gives two
    // pages.
    QTest::newRow("list file beginning with a dash")
        << QStringList{"-o", "out.tif", "-list", "-names.lst"} << QByteArray() << "out.tif" << 2;
    // -list0 - reads the NUL-separated list from standard input: 7 + 3 + 6 + 3 = 19 bytes, giving
    // four page names.
    QTest::newRow("list entries beginning with a dash")
        << QStringList{"-o", "-x.tif", "-list0", "-"} << QByteArray("-p.tif\0--\0-list\0-o\0", 19) << "-x.tif" << 4;
    // Before "--", "-p.tif" is an unknown option. The join exits with 2 and writes nothing.
    QTest::newRow("dashed page before -- is refused, not guessed")
        << QStringList{"-o", "out.tif", "-p.tif"} << QByteArray() << QString() << 0;
    // "-multi" after a page is still parsed as an option, so "other.tif" is the only page.
    QTest::newRow("option after the pages is still an option")
        << QStringList{"-o", "out.tif", "other.tif", "-multi"} << QByteArray() << "out.tif" << 1;
}

void TiffJoinOutputNameTest::neverReadsPathsAsOptions()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, input);
    QFETCH(QString, output);
    QFETCH(int, pages);
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QDir dir(tmp.path());
    QString error;
    // Widths run 8, 9, 10 and so on, one per file. A braced list is evaluated left to right, so 8
    // + seed reads seed before ++seed increments it.
    int seed = 0;
    for (const QString name : {"-p.tif", "-o", "-multi", "--", "-list", "-", "other.tif"})
        QVERIFY2(writeTiff(dir.filePath(name), {{PageKind::GrayUncompressed, 8 + seed, 6, ++seed}}, &error),
                 qPrintable(error));
    QVERIFY(writeFile(dir.filePath("-names.lst"), "-p.tif\n-o\n"));
    // A snapshot of every file's bytes, so the test can show that no page or list file was
    // changed.
    QMap<QString, QByteArray> before;
    for (const QString &name : entriesOf(dir.path()))
        before[name] = readFile(dir.filePath(name));

    // Runs in dir with `input` as standard input, so the relative names resolve to the files
    // written above.
    const JoinRun run = runTiffJoin(args, JoinOptions{{}, {}, input, dir.path()});
    QVERIFY(run.finished);
    QStringList expectedEntries = before.keys();
    if (output.isEmpty()) {
        // A refused command line exits with 2.
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains("unknown option"), run.err.constData());
    } else {
        QVERIFY2(run.exitCode == 0, run.err.constData());
        const ReadTiff joined = readTiff(dir.filePath(output));
        QVERIFY2(joined.error.isEmpty(), qPrintable(joined.error));
        QCOMPARE(joined.pages.size(), pages);
        // An output that takes the name of an existing page file replaces it, so that file's
        // earlier bytes are no longer expected.
        if (!before.contains(output))
            expectedEntries << output;
        else
            before.remove(output);
    }
    expectedEntries.sort();
    QCOMPARE(entriesOf(dir.path()), expectedEntries);
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        QVERIFY2(readFile(dir.filePath(it.key())) == it.value(), qPrintable(it.key() + " changed"));
}

QTEST_GUILESS_MAIN(TiffJoinOutputNameTest)
#include "tst_tiffjoinoutputname.moc"
