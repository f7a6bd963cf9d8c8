// A join that never finishes leaves nothing in the output folder: killed mid-write it
// leaves no file at all where the file system has unnamed files, and where it has not,
// its named file is removed by a later join, never while another join still owns it.

#include "joinerror.h"
#include "outputtemporaries.h"
#include "tempoutputfile.h"
#include "tifffixtures.h"
#include "tiffjoiner.h"
#include "tiffjoinrun.h"
#include "tiffreadback.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Selects what removesOnlyStaleTemporaries places at a temporary-looking name: a regular file, a
// symbolic link, or a folder.
enum class Planted { File, Link, Folder };
Q_DECLARE_METATYPE(Planted)

namespace {

constexpr int kPages = 20000; // enough that writing them takes a while

QByteArray encoded(const QString &path)
{
    return QFile::encodeName(path);
}

// Whether process `pid` has a file open inside `folder`: its output under construction.
bool writesInto(pid_t pid, const QString &folder)
{
    // Each entry under /proc/<pid>/fd is a symbolic link to the path of one open descriptor, so
    // reading them shows which files the process holds open.
    const QByteArray fdDir = "/proc/" + QByteArray::number(pid) + "/fd";
    DIR *dir = opendir(fdDir.constData());
    if (!dir)
        return false;
    // The trailing slash keeps a sibling folder such as "out2" from matching "out".
    const QByteArray prefix = encoded(folder) + "/";
    bool found = false;
    while (const dirent *entry = readdir(dir)) {
        // readlinkat writes no terminating NUL, so only the n bytes it returns are used. The
        // entries "." and ".." are not links, so they give n = -1 and are skipped.
        char target[4096];
        const ssize_t n = readlinkat(dirfd(dir), entry->d_name, target, sizeof target);
        if (n > 0 && QByteArray(target, n).startsWith(prefix))
            found = true;
    }
    closedir(dir);
    return found;
}

bool hasTemporary(const QString &folder)
{
    // isTemporaryName takes the name as file-system bytes, so the QString is encoded back before
    // it is checked.
    for (const QString &name : entriesOf(folder)) {
        if (isTemporaryName(QFile::encodeName(name).toStdString()))
            return true;
    }
    return false;
}

bool backdate(const QString &path, int seconds)
{
    // Sets both the access and the modification time to now minus `seconds`. AT_SYMLINK_NOFOLLOW
    // changes a link's own times rather than its target's, which the link row relies on.
    const timespec when{time(nullptr) - seconds, 0};
    const timespec times[2] = {when, when};
    return utimensat(AT_FDCWD, encoded(path).constData(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

} // namespace

class TiffJoinLeftoverTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void interruptedJoinLeavesNothing_data();
    void interruptedJoinLeavesNothing();
    void laterJoinRemovesKilledNamedJoinsFile();
    void laterJoinSparesRunningNamedJoin();
    void failedNamedJoinLeavesNothing();
    void removesOnlyStaleTemporaries_data();
    void removesOnlyStaleTemporaries();

private:
    // Created once and shared by every test function. init empties the pages and out folders
    // inside it before each test.
    QTemporaryDir m_dir;
    QString m_pages; // holds p.tif
    QString m_out;
};

// Runs before each test function and before each data row, so every case starts with empty folders
// and a freshly written one-page p.tif.
void TiffJoinLeftoverTest::init()
{
    QVERIFY(m_dir.isValid());
    m_pages = m_dir.filePath("pages");
    m_out = m_dir.filePath("out");
    QDir(m_pages).removeRecursively();
    QDir(m_out).removeRecursively();
    QVERIFY(QDir().mkpath(m_pages) && QDir().mkpath(m_out));
    QString error;
    QVERIFY2(writeTiff(m_pages + "/p.tif", {{PageKind::BilevelG4, 16, 8, 1}}, &error), qPrintable(error));
}

void TiffJoinLeftoverTest::interruptedJoinLeavesNothing_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<bool>("existingOutput");
    QTest::newRow("killed, new output") << int(SIGKILL) << false;
    QTest::newRow("killed, replacing an output") << int(SIGKILL) << true;
    QTest::newRow("terminated, replacing an output") << int(SIGTERM) << true;
}

void TiffJoinLeftoverTest::interruptedJoinLeavesNothing()
{
    QFETCH(int, signal);
    QFETCH(bool, existingOutput);
    const QString output = m_out + "/doc.tif";
    const QByteArray previous = "an earlier result";
    if (existingOutput)
        QVERIFY(writeFile(output, previous));
    const QStringList before = entriesOf(m_out);

    QProcess join;
    join.setWorkingDirectory(m_pages);
    // The same page is given kPages times. The relative name resolves in the working directory
    // m_pages.
    join.start(builtTiffJoin(), joinArgs(output, QStringList(kPages, "p.tif")));
    QVERIFY(join.waitForStarted());
    const pid_t pid = pid_t(join.processId());
    // Stopped as soon as it has its output open: mid-write.
    bool caught = false;
    // Polls every 100 µs until the join has a file open in m_out. If the join exits first, caught
    // stays false.
    while (!caught && join.state() == QProcess::Running) {
        caught = writesInto(pid, m_out);
        if (!caught)
            usleep(100);
    }
    QVERIFY2(caught, "the join ended before it could be interrupted");
    // Freezing the join guarantees its output is open while the folder is listed. A listing equal
    // to `before` shows the file being written has no name there.
    kill(pid, SIGSTOP);
    QCOMPARE(entriesOf(m_out), before); // nothing to see, even mid-write
    // The signal arrives while the process is stopped. SIGKILL acts at once; SIGTERM stays pending
    // until SIGCONT resumes the process. CrashExit shows that in both cases the process ended by
    // the signal.
    kill(pid, signal);
    kill(pid, SIGCONT);
    QVERIFY(join.waitForFinished(60000));
    QCOMPARE(join.exitStatus(), QProcess::CrashExit);

    // After the join dies, the folder is as it was and a replaced output still holds its earlier
    // bytes.
    QCOMPARE(entriesOf(m_out), before);
    if (existingOutput)
        QCOMPARE(readFile(output), previous);
}

// Where the file system has no unnamed files, the killed join's file stays until a
// later join finds it stale.
void TiffJoinLeftoverTest::laterJoinRemovesKilledNamedJoinsFile()
{
    // The joiner runs in a forked child with the Named kind, so its temporary file has a name in
    // m_out while it writes.
    const std::vector<std::string> pages(kPages, (m_pages + "/p.tif").toStdString());
    const std::string output = (m_out + "/doc.tif").toStdString();
    const pid_t child = fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        try {
            TiffJoiner().join(pages, output, TempOutputFile::Kind::Named);
        } catch (...) {
        }
        // _exit skips the atexit handlers and stdio flushing inherited from the test process, so
        // the child never runs the parent's cleanup.
        _exit(0);
    }
    bool caught = false;
    // At most 600000 polls, at least 100 µs apart, so it gives up after a minute or more. It also
    // stops early if the child has already exited.
    for (int i = 0; i < 600000 && !caught; ++i) {
        caught = hasTemporary(m_out);
        if (!caught && waitpid(child, nullptr, WNOHANG) == child)
            break;
        if (!caught)
            usleep(100);
    }
    // The child is killed and reaped before any verification, so a failing check never leaves a
    // stray process.
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    QVERIFY2(caught, "the join ended before it could be interrupted");
    const QStringList leftover = entriesOf(m_out);
    // Nothing ran to remove the killed join's named temporary, so it is the only entry left.
    QCOMPARE(leftover.size(), 1);
    QVERIFY(isTemporaryName(encoded(leftover.first()).toStdString()));

    // Just now written to: it might be a live join of an older joiner, which takes no lock.
    const QString later = m_out + "/later.tif";
    JoinRun run = runTiffJoin(joinArgs(later, {m_pages + "/p.tif"}));
    QVERIFY2(run.finished && run.exitCode == 0, run.err.constData());
    QCOMPARE(entriesOf(m_out), (QStringList{leftover.first(), "later.tif"}));

    // Backdating 60 seconds past kStaleAfterSeconds makes the leftover stale, so the second later
    // join removes it while writing later.tif again.
    QVERIFY(backdate(m_out + "/" + leftover.first(), int(kStaleAfterSeconds) + 60));
    run = runTiffJoin(joinArgs(later, {m_pages + "/p.tif"}));
    QVERIFY2(run.finished && run.exitCode == 0, run.err.constData());
    QCOMPARE(entriesOf(m_out), QStringList{"later.tif"});
}

// A running join's file is never taken for a leftover, however long it went unchanged.
void TiffJoinLeftoverTest::laterJoinSparesRunningNamedJoin()
{
    // The child exits with 1 on any exception, which lets the parent tell a failed join from a
    // finished one.
    const std::vector<std::string> pages(kPages, (m_pages + "/p.tif").toStdString());
    const QString output = m_out + "/doc.tif";
    const pid_t child = fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        try {
            TiffJoiner().join(pages, output.toStdString(), TempOutputFile::Kind::Named);
        } catch (...) {
            _exit(1);
        }
        _exit(0);
    }
    bool caught = false;
    for (int i = 0; i < 600000 && !caught; ++i) {
        caught = hasTemporary(m_out);
        if (!caught && waitpid(child, nullptr, WNOHANG) == child)
            break;
        if (!caught)
            usleep(100);
    }
    // Stopping the child keeps its temporary unchanged while it is backdated and while another
    // join runs. If it was never caught, it is not stopped.
    if (caught)
        kill(child, SIGSTOP);
    const QStringList during = entriesOf(m_out);
    // The file is backdated only when it is the folder's sole entry, that is, the running join's
    // temporary.
    bool backdated = during.size() == 1 && backdate(m_out + "/" + during.first(), int(kStaleAfterSeconds) + 60);

    // By its time alone the file now counts as stale. The rows below mimic a running join's hold
    // on such a file with flock.
    const JoinRun run = runTiffJoin(joinArgs(m_out + "/later.tif", {m_pages + "/p.tif"}));
    // The child is resumed before waitpid, which would otherwise block for good on a stopped
    // child. The checks come after the child is reaped, so none of them can leave it stopped.
    kill(child, SIGCONT);
    int status = -1;
    waitpid(child, &status, 0);
    QVERIFY2(caught, "the join ended before it could be caught");
    QVERIFY(backdated);
    QVERIFY2(run.finished && run.exitCode == 0, run.err.constData());
    QVERIFY2(WIFEXITED(status) && WEXITSTATUS(status) == 0, "the running join failed");
    QCOMPARE(entriesOf(m_out), (QStringList{"doc.tif", "later.tif"}));
    // All kPages pages reach doc.tif, so the spared join finished its work.
    QCOMPARE(readTiff(output).pages.size(), kPages);
}

void TiffJoinLeftoverTest::failedNamedJoinLeavesNothing()
{
    // The directory reads fine; its data end early, so the join fails mid-write.
    const QString cut = m_pages + "/cut.tif";
    QVERIFY(writeTruncatedTiff(cut));
    const std::vector<std::string> pages{(m_pages + "/p.tif").toStdString(), cut.toStdString()};
    bool failed = false;
    try {
        // The first page is written before the truncated second one fails. Only JoinError is
        // caught; any other exception escapes and fails the test.
        TiffJoiner().join(pages, (m_out + "/doc.tif").toStdString(), TempOutputFile::Kind::Named);
    } catch (const JoinError &) {
        failed = true;
    }
    QVERIFY(failed);
    // The failing named join removes its temporary and creates no doc.tif.
    QCOMPARE(entriesOf(m_out), QStringList());
}

void TiffJoinLeftoverTest::removesOnlyStaleTemporaries_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<Planted>("planted");
    QTest::addColumn<bool>("old");
    QTest::addColumn<bool>("locked");    // by a running join (this process)
    QTest::addColumn<bool>("othersFile"); // another user's
    QTest::addColumn<bool>("removed");
    // The rows after the first ones each change a single part of this name and expect the file to
    // be kept: no leading dot, a five-character suffix, a '~' in the suffix, or no document name
    // before ".tiffjoin-".
    const QString ours = ".doc.tif.tiffjoin-Ab3xY9";
    QTest::newRow("left by a killed join") << ours << Planted::File << true << false << false << true;
    // A stale temporary belonging to another output in the same folder is removed by a join to
    // doc.tif as well.
    QTest::newRow("another document's") << ".other.tif.tiffjoin-Zz9Yy8" << Planted::File << true << false << false
                                        << true;
    QTest::newRow("recently written") << ours << Planted::File << false << false << false << false;
    QTest::newRow("held by a running join") << ours << Planted::File << true << true << false << false;
    QTest::newRow("another user's") << ours << Planted::File << true << false << true << false;
    QTest::newRow("link of the pattern") << ours << Planted::Link << true << false << false << false;
    QTest::newRow("folder of the pattern") << ours << Planted::Folder << true << false << false << false;
    QTest::newRow("no leading dot") << "doc.tif.tiffjoin-Ab3xY9" << Planted::File << true << false << false << false;
    QTest::newRow("short suffix") << ".doc.tif.tiffjoin-Ab3xY" << Planted::File << true << false << false << false;
    QTest::newRow("other suffix") << ".doc.tif.tiffjoin-Ab3x~9" << Planted::File << true << false << false << false;
    QTest::newRow("user's own file") << ".tiffjoin-Ab3xY9" << Planted::File << true << false << false << false;
}

void TiffJoinLeftoverTest::removesOnlyStaleTemporaries()
{
    QFETCH(QString, name);
    QFETCH(Planted, planted);
    QFETCH(bool, old);
    QFETCH(bool, locked);
    QFETCH(bool, othersFile);
    QFETCH(bool, removed);
    // Giving a file to another user needs root.
    if (othersFile && geteuid() != 0)
        QSKIP("needs root to place another user's file");
    const QString path = m_out + "/" + name;
    const QString aside = m_pages + "/aside"; // what the planted link names
    const QByteArray content = "someone's data";
    QVERIFY(writeFile(aside, content));
    switch (planted) {
    case Planted::File:
        QVERIFY(writeFile(path, content));
        break;
    case Planted::Link:
        // The link's target is backdated too, so even a check that followed the link would see an
        // old file. The link is still expected to be kept, and aside's bytes are checked
        // afterwards.
        QVERIFY(backdate(aside, int(kStaleAfterSeconds) + 60));
        QVERIFY(QFile::link(aside, path));
        break;
    case Planted::Folder:
        QVERIFY(QDir(m_out).mkdir(name));
        break;
    }
    if (othersFile)
        QVERIFY(chown(encoded(path).constData(), 65534, 65534) == 0);
    if (old)
        QVERIFY(backdate(path, int(kStaleAfterSeconds) + 60));
    // The lock is held by this process for the whole join and released when the descriptor is
    // closed. O_CLOEXEC keeps the descriptor out of the started joiner.
    const int lockFd = locked ? open(encoded(path).constData(), O_RDONLY | O_CLOEXEC) : -1;
    if (locked)
        QVERIFY(lockFd >= 0 && flock(lockFd, LOCK_EX) == 0);

    const JoinRun run = runTiffJoin(joinArgs(m_out + "/doc.tif", {m_pages + "/p.tif"}));
    if (lockFd >= 0)
        close(lockFd);
    QVERIFY2(run.finished && run.exitCode == 0, run.err.constData());
    // entriesOf is compared against a sorted list, so the expected names are sorted first.
    const QStringList expected = removed ? QStringList{"doc.tif"} : QStringList{name, "doc.tif"};
    QStringList sorted = expected;
    sorted.sort();
    QCOMPARE(entriesOf(m_out), sorted);
    // In every row, aside keeps its bytes: removing a planted entry never reaches what a link
    // names.
    QCOMPARE(readFile(aside), content);
    if (!removed && planted == Planted::File)
        QCOMPARE(readFile(path), content);
}

QTEST_GUILESS_MAIN(TiffJoinLeftoverTest)
#include "tst_tiffjoinleftovers.moc"
