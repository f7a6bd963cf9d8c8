/*
 * Runs the built converter as a child process for each case, in a folder of its own copied from
 * one fixture of generated PDFs, with its temporary, configuration and home folders pointed into
 * that case folder. Most tests compare the lines on standard output, the exit status and the TIFFs
 * written, then check that the window's settings file is byte for byte as written and that the
 * temporary folder was left empty. Others drive the process while it runs: a terminal through
 * script(1), a timer that freezes Ghostscript to search for the password, and SIGINT or SIGKILL
 * while pages are being staged, with /proc watched for renderers left behind.
 */
#include "enginerun.h"
#include "secretscan.h"
#include "testpdf.h"
#include "tifftools.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The reason every name that is not UTF-8 fails with, followed by two spaces and then the path, as
// in every report line.
const QString NotText = QStringLiteral("failed  file name is not valid UTF-8 (rename it to convert it)  ");

// locked.pdf's password: bytes PostScript would read as syntax, and one beyond ASCII.
const QByteArray LockedPassword = "open (me) \\ %now \xc3\xbc";

// A file at a path of raw bytes (QFile would take them for text), its folder made if need be.
bool WriteRawFile(const QByteArray &path, const QByteArray &content)
{
    ::mkdir(path.left(path.lastIndexOf('/')).constData(), 0755);
    // Created or truncated; mode 0644 is further masked by the process umask.
    const int fd = ::open(path.constData(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
    if (fd < 0)
        return false;
    // A short write counts as failure, as does an error.
    const bool written = ::write(fd, content.constData(), size_t(content.size())) == content.size();
    // close is the left operand, so it runs even when the write fell short and the descriptor is
    // never left open.
    return ::close(fd) == 0 && written;
}

} // namespace

// quorvane-convert as a script runs it: real Ghostscript on generated PDFs, the TIFFs read back
// with libtiff, the exit status and every line it prints.
class TestCli : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_fixture; // the inputs; each case works on a copy of its own
    QString m_root;    // the case's folder: in/, out/, temp/, config/
    int m_case = 0;

    // One run's outcome; exitCode stays -1 and both outputs empty if the process never started.
    struct Result
    {
        int exitCode = -1;
        bool signalled = false;
        QByteArray out;
        QByteArray err;
    };

    // The four folders every case has, under m_root.
    QString in() const { return m_root + QStringLiteral("/in"); }
    QString out() const { return m_root + QStringLiteral("/out"); }
    QString temp() const { return m_root + QStringLiteral("/temp"); }
    QString config() const { return m_root + QStringLiteral("/config"); }

    // {in} and {out} in table rows become this case's folders, so rows can be written before any
    // case exists.
    QString expand(QString text) const
    {
        return text.replace(QStringLiteral("{in}"), in()).replace(QStringLiteral("{out}"), out());
    }
    QStringList expand(const QStringList &texts) const
    {
        QStringList result;
        for (const QString &text : texts)
            result.append(expand(text));
        return result;
    }

    // A fresh copy of the inputs, an empty output folder, a temporary folder and settings of
    // the window's own that must come through untouched.
    bool freshCase()
    {
        // Each case gets a new folder (case1, case2 and on) under the one temporary folder, so no
        // output of an earlier case can be counted.
        m_root = m_dir.filePath(QStringLiteral("case%1").arg(++m_case));
        if (!QDir().mkpath(m_root))
            return false;
        std::error_code ec;
        // A recursive copy that creates in/; the error_code overload reports a failure instead of
        // throwing.
        std::filesystem::copy(m_fixture.toStdString(), in().toStdString(), std::filesystem::copy_options::recursive, ec);
        // The settings written here are the exact text checkSettingsUntouched compares afterwards,
        // so any change the converter made to them would show.
        return !ec && QDir().mkpath(out()) && QDir().mkpath(temp()) && QDir().mkpath(config() + QStringLiteral("/Verdaxton"))
               && WriteBytes(config() + QStringLiteral("/Verdaxton/Verdaxton.conf"),
                             "[Quorvane]\nOption4=True\nOption3=False\nRenderers=1\nText1=/nowhere\n");
    }

    QProcessEnvironment environment() const
    {
        // TMPDIR puts the converter's staging under temp(), the folder checkNothingStaged and the
        // /proc scans look at; TEMP is removed from the inherited environment.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TMPDIR"), temp());
        env.remove(QStringLiteral("TEMP"));
        // XDG_CONFIG_HOME and HOME keep the settings and anything written under home inside the
        // case folder.
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config());
        env.insert(QStringLiteral("HOME"), m_root);
        return env;
    }

    // `raw`, when given, is a last argument of bytes that need not be text: QProcess passes only
    // text, so the shell's printf makes them from octal escapes.
    void start(QProcess &process, const QStringList &arguments, const QByteArray &raw = {}) const
    {
        // Without raw bytes the converter is started directly with the arguments as given.
        if (raw.isEmpty()) {
            process.setProgram(QStringLiteral(QUORVANE_CONVERT));
            process.setArguments(arguments);
        } else {
            QString escaped;
            // Each byte becomes \0 and three octal digits: 0xE9 is 233, written \0351, which
            // printf's %b turns back into that byte.
            for (const char byte : raw)
                escaped += QStringLiteral("\\0%1").arg(uint(uchar(byte)), 3, 8, QChar(u'0'));
            process.setProgram(QStringLiteral("/bin/sh"));
            // In the shell $0 is the converter and $1 the escapes: raw is built from $1, shift
            // drops it, and exec passes the remaining arguments with raw appended last.
            process.setArguments(QStringList{QStringLiteral("-c"),
                                             QStringLiteral("raw=$(printf '%b' \"$1\"); shift; exec \"$0\" \"$@\" \"$raw\""),
                                             QStringLiteral(QUORVANE_CONVERT), escaped}
                                 + arguments);
        }
        // Relative arguments such as in/tree resolve against the case folder.
        process.setWorkingDirectory(m_root);
        process.setProcessEnvironment(environment());
        process.start();
    }

    Result run(const QStringList &arguments, const QByteArray &input = {}, const QByteArray &raw = {}) const
    {
        QProcess process;
        start(process, arguments, raw);
        Result result;
        // A process that never started returns the default Result, exit code -1.
        if (!process.waitForStarted())
            return result;
        // Standard input is written and then closed, so a converter reading the list from - sees
        // its end.
        process.write(input);
        process.closeWriteChannel();
        // Five minutes before the process is killed; a killed run then reads as signalled.
        if (!process.waitForFinished(300000))
            process.kill();
        result.signalled = process.exitStatus() == QProcess::CrashExit;
        result.exitCode = process.exitCode();
        result.out = process.readAllStandardOutput();
        result.err = process.readAllStandardError();
        return result;
    }

    // Every file under the folder, hidden ones too, relative to it.
    static QStringList filesUnder(const QString &folder)
    {
        QStringList files;
        QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        // Hidden and system files count too, so a stray temporary is found.
        while (it.hasNext())
            files.append(QDir(folder).relativeFilePath(it.next()));
        // Sorted so lists compare whatever order the directories give.
        files.sort();
        return files;
    }

    static QStringList tiffsUnder(const QString &folder)
    {
        QStringList tiffs = filesUnder(folder);
        // Only TIFFs, so staged or other files do not enter the page comparisons.
        tiffs.removeIf([](const QString &name) { return !name.endsWith(QStringLiteral(".tif")); });
        return tiffs;
    }

    static QStringList lines(const QByteArray &text)
    {
        // SkipEmptyParts drops the empty piece after the final newline.
        return QString::fromUtf8(text).split(u'\n', Qt::SkipEmptyParts);
    }

    // The window's remembered choices: as they were, and nothing beside them.
    void checkSettingsUntouched()
    {
        // Exactly one file under config: nothing else was saved beside the settings.
        QCOMPARE(filesUnder(config()), QStringList{QStringLiteral("Verdaxton/Verdaxton.conf")});
        QFile settings(config() + QStringLiteral("/Verdaxton/Verdaxton.conf"));
        QVERIFY(settings.open(QIODevice::ReadOnly));
        QCOMPARE(settings.readAll(), QByteArray("[Quorvane]\nOption4=True\nOption3=False\nRenderers=1\nText1=/nowhere\n"));
    }

    // Nothing left where the documents were staged.
    void checkNothingStaged()
    {
        QCOMPARE(filesUnder(temp()), QStringList());
    }

    // No renderer still at work in the case's temporary folder.
    QStringList renderersLeft() const
    {
        QStringList left;
        // Each /proc entry whose working directory lies under temp() counts, whatever it is named;
        // entries that are not processes have no cwd link and give an empty target, which never
        // matches.
        for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            const QString cwd = QFile::symLinkTarget(QStringLiteral("/proc/%1/cwd").arg(pid));
            if (cwd.startsWith(temp()))
                left.append(pid);
        }
        return left;
    }

    // The Ghostscripts at work in the case's temporary folder.
    int ghostscriptsRunning() const
    {
        int running = 0;
        for (const QString &pid : renderersLeft()) {
            QFile name(QStringLiteral("/proc/%1/comm").arg(pid));
            // comm holds the command name with a trailing newline, hence trimmed() before the
            // comparison.
            if (name.open(QIODevice::ReadOnly) && name.readAll().trimmed() == "gs")
                ++running;
        }
        return running;
    }

private slots:
    void initTestCase()
    {
        // Every case copies from this fixture, so it is built once.
        QVERIFY(m_dir.isValid());
        m_fixture = m_dir.filePath(QStringLiteral("fixture"));
        const QString f = m_fixture;
        QVERIFY(QDir().mkpath(f + QStringLiteral("/tree/sub")) && QDir().mkpath(f + QStringLiteral("/many")));
        // DistinctPages(3) gives a.pdf three pages, which many rows expect as a-001 to a-003.
        QVERIFY(WriteTestPdf(f + QStringLiteral("/a.pdf"), DistinctPages(3)));
        QVERIFY(WriteTestPdf(f + QStringLiteral("/b.pdf"), 1));
        QVERIFY(WriteTestPdf(f + QStringLiteral("/tree/x.pdf"), 2));
        QVERIFY(QFile::copy(f + QStringLiteral("/b.pdf"), f + QStringLiteral("/tree/sub/y.pdf")));
        // The same one-page PDF under another extension, found only by --extension dat.
        QVERIFY(QFile::copy(f + QStringLiteral("/b.pdf"), f + QStringLiteral("/tree/z.dat")));
        QVERIFY(WriteBytes(f + QStringLiteral("/tree/sub/note.txt"), "not a document\n"));
        // A name with a line break inside it, for the NUL-separated list and for JSON.
        QVERIFY(QFile::copy(f + QStringLiteral("/b.pdf"), f + QStringLiteral("/we\nird.pdf")));
        QVERIFY(WriteBytes(f + QStringLiteral("/text.pdf"), "just some text\n"));
        QVERIFY(WriteBytes(f + QStringLiteral("/damaged.pdf"), "%PDF-1.4\n1 0 obj << /Type /Catalog /Pages 2 0 R >>\n"));
        // Seven one-page documents, for the shard test.
        for (int i = 1; i <= 7; ++i)
            QVERIFY(QFile::copy(f + QStringLiteral("/b.pdf"), f + QStringLiteral("/many/p%1.pdf").arg(i)));
        // Long enough to be interrupted in the middle: many full-size pages.
        QVERIFY(WriteTestPdf(f + QStringLiteral("/slow.pdf"), DistinctPages(40, QSize(612, 792))));
        // Long enough that a renderer left behind would still be at work when looked for.
        QVERIFY(WriteTestPdf(f + QStringLiteral("/long.pdf"), DistinctPages(200, QSize(595, 842))));
        // Enough pages for page numbers of two digits.
        QVERIFY(QDir().mkpath(f + QStringLiteral("/pages")));
        // Twelve pages need two digits under --pad-to-count: twelve-01 to twelve-12.
        QVERIFY(WriteTestPdf(f + QStringLiteral("/pages/twelve.pdf"), DistinctPages(12, QSize(72, 72))));
        // A font named and not held, that no system has.
        QVERIFY(QDir().mkpath(f + QStringLiteral("/fonts")));
        QVERIFY(WritePdfNamingFont(f + QStringLiteral("/fonts/nofont.pdf"), "Zyxwvut-Nosuchfont"));
        QVERIFY(QDir().mkpath(f + QStringLiteral("/other")));
        // Same base name as a.pdf in another folder, so their outputs collide.
        QVERIFY(QFile::copy(f + QStringLiteral("/b.pdf"), f + QStringLiteral("/other/a.pdf")));
        // Names that are not UTF-8 (Latin-1 bytes), of a file and of a folder, beside a good one.
        QVERIFY(QDir().mkpath(f + QStringLiteral("/latin")));
        QVERIFY(QFile::copy(f + QStringLiteral("/b.pdf"), f + QStringLiteral("/latin/good.pdf")));
        QFile pdf(f + QStringLiteral("/b.pdf"));
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        const QByteArray onePage = pdf.readAll();
        // encodeName gives the folder as bytes, and the name's Latin-1 byte is appended raw, which
        // a QString path could not carry.
        QVERIFY(WriteRawFile(QFile::encodeName(f) + "/latin/caf\xe9.pdf", onePage));
        QVERIFY(WriteRawFile(QFile::encodeName(f) + "/latin/r\xe9sum\xe9s/x.pdf", onePage));
        // A document that opens only with a password, and files that hold one, or none.
        QVERIFY(WriteLockedPdf(f + QStringLiteral("/locked.pdf"), DistinctPages(2), LockedPassword));
        // The password followed by a line end.
        QVERIFY(WriteBytes(f + QStringLiteral("/password.txt"), LockedPassword + '\n'));
        // Only the first line counts; the CR before the LF must not become part of the password.
        QVERIFY(WriteBytes(f + QStringLiteral("/password-crlf.txt"), LockedPassword + "\r\nnot this line\n"));
        QVERIFY(WriteBytes(f + QStringLiteral("/password-wrong.txt"), "not the password\n"));
        // An empty first line with the password on the second, a usage error (see
        // usageErrorsConvertNothing).
        QVERIFY(WriteBytes(f + QStringLiteral("/password-empty.txt"), "\n" + LockedPassword + '\n'));
    }

    // Names that are not text cannot be removed through QDir.
    void cleanupTestCase()
    {
        std::error_code ec;
        // The error code keeps a failure to remove from throwing at the end of the run.
        std::filesystem::remove_all(QFile::encodeName(m_dir.path()).toStdString(), ec);
    }

    void convertsAndReportsEachDocument_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QStringList>("expectedLines");
        QTest::addColumn<QStringList>("expectedTiffs"); // relative to the case: name=pages

        // By default page numbers take three digits: a-001.
        QTest::newRow("files into a folder")
            << QStringList{"-o", "{out}", "{in}/a.pdf", "{in}/b.pdf"} << QByteArray() << 0
            << QStringList{"converted  3 pages  {in}/a.pdf", "converted  1 pages  {in}/b.pdf"}
            << QStringList{"out/a-001.tif=1", "out/a-002.tif=1", "out/a-003.tif=1", "out/b-001.tif=1"};
        // --digits 5 widens every page number to five.
        QTest::newRow("page numbers of five digits")
            << QStringList{"-o", "{out}", "--digits", "5", "{in}/a.pdf"} << QByteArray() << 0
            << QStringList{"converted  3 pages  {in}/a.pdf"}
            << QStringList{"out/a-00001.tif=1", "out/a-00002.tif=1", "out/a-00003.tif=1"};
        // Each document's own count sets its width.
        QStringList padded{"out/a-1.tif=1", "out/a-2.tif=1", "out/a-3.tif=1"};
        // twelve.pdf's pages padded to two digits, matching its page count.
        for (int page = 1; page <= 12; ++page)
            padded.append(QStringLiteral("out/twelve-%1.tif=1").arg(page, 2, 10, QChar(u'0')));
        // --digits 1 with --pad-to-count: twelve pages pad to two digits (twelve-01), three pages
        // stay at one (a-1).
        QTest::newRow("page numbers as wide as the page count")
            << QStringList{"-o", "{out}", "--digits", "1", "--pad-to-count", "{in}/pages/twelve.pdf", "{in}/a.pdf"}
            << QByteArray() << 0 << QStringList{"converted  12 pages  {in}/pages/twelve.pdf", "converted  3 pages  {in}/a.pdf"}
            << padded;
        // Each page keeps its number in its document; a document with none of the pages fails.
        QTest::newRow("a selection of pages")
            << QStringList{"-o", "{out}", "--pages", "2,10-", "--digits", "1", "--pad-to-count", "{in}/pages/twelve.pdf", "{in}/a.pdf"}
            << QByteArray() << 0 << QStringList{"converted  4 pages  {in}/pages/twelve.pdf", "converted  1 pages  {in}/a.pdf"}
            << QStringList{"out/a-2.tif=1", "out/twelve-02.tif=1", "out/twelve-10.tif=1", "out/twelve-11.tif=1",
                           "out/twelve-12.tif=1"};
        // --pages 4- keeps pages 4 to 12 of twelve.pdf, nine pages in one multipage file; a.pdf
        // has three pages and none selected, so it fails and the exit status is 1.
        QTest::newRow("a selection past a document's end")
            << QStringList{"-m", "-o", "{out}", "--pages", "4-", "{in}/pages/twelve.pdf", "{in}/a.pdf"} << QByteArray() << 1
            << QStringList{"converted  9 pages  {in}/pages/twelve.pdf", "failed  none of pages 4- is in it (3 pages)  {in}/a.pdf"}
            << QStringList{"out/twelve.tif=9"};
        // A font that is missing does not fail the document; its name follows the page count in
        // the line.
        QTest::newRow("a font substituted")
            << QStringList{"-o", "{out}", "{in}/fonts/nofont.pdf"} << QByteArray() << 0
            << QStringList{"converted  1 pages; font substituted: Zyxwvut-Nosuchfont  {in}/fonts/nofont.pdf"}
            << QStringList{"out/nofont-001.tif=1"};
        // --beside-source writes each TIFF next to its PDF; the relative in/tree resolves in the
        // case folder, and z.dat and note.txt are passed over.
        QTest::newRow("relative paths, folder tree beside each source, multipage")
            << QStringList{"--beside-source", "--multipage", "in/tree"} << QByteArray() << 0
            << QStringList{"converted  2 pages  {in}/tree/x.pdf", "converted  1 pages  {in}/tree/sub/y.pdf"}
            << QStringList{"in/tree/sub/y.tif=1", "in/tree/x.tif=2"};
        // --extension dat finds z.dat and nothing else in the tree; the relative output folder out
        // resolves in the case folder.
        QTest::newRow("folder searched for another extension")
            << QStringList{"--output", "out", "--extension", "dat", "{in}/tree"} << QByteArray() << 0
            << QStringList{"converted  1 pages  {in}/tree/z.dat"} << QStringList{"out/z-001.tif=1"};
        // The list's CR LF is stripped, the empty line ignored, and a folder expands to the
        // documents under it.
        QTest::newRow("list on standard input, one a line")
            << QStringList{"-o", "{out}", "-"} << QByteArray("{in}/a.pdf\r\n\n{in}/tree\n") << 0
            << QStringList{"converted  3 pages  {in}/a.pdf", "converted  2 pages  {in}/tree/x.pdf",
                           "converted  1 pages  {in}/tree/sub/y.pdf"}
            << QStringList{"out/a-001.tif=1", "out/a-002.tif=1", "out/a-003.tif=1", "out/x-001.tif=1",
                           "out/x-002.tif=1", "out/y-001.tif=1"};
        // In a report line the line break is shown as \x0a; the file written keeps the real break
        // in its name.
        QTest::newRow("NUL-separated list, a line break in a name")
            << QStringList{"-0", "-m", "-o", "{out}", "-"} << QByteArrayLiteral("{in}/we\nird.pdf\0{in}/b.pdf\0")
            << 0 << QStringList{"converted  1 pages  {in}/we\\x0aird.pdf", "converted  1 pages  {in}/b.pdf"}
            << QStringList{"out/b.tif=1", "out/we\nird.tif=1"};
        // The missing file is reported first, ahead of the others, which keep their list order; -j
        // 1 renders one at a time.
        QTest::newRow("failing documents among good ones, one at a time")
            << QStringList{"-j", "1", "-o", "{out}", "{in}/a.pdf", "{in}/damaged.pdf", "{in}/text.pdf", "{in}/missing.pdf", "{in}/b.pdf"}
            << QByteArray() << 1
            << QStringList{"failed  no such file  {in}/missing.pdf", "converted  3 pages  {in}/a.pdf",
                           "failed  damaged PDF  {in}/damaged.pdf", "failed  not a PDF  {in}/text.pdf",
                           "converted  1 pages  {in}/b.pdf"}
            << QStringList{"out/a-001.tif=1", "out/a-002.tif=1", "out/a-003.tif=1", "out/b-001.tif=1"};
        // Rendered ahead of their turn, failures are told the same.
        QTest::newRow("failing documents among good ones, several at once")
            << QStringList{"-j", "3", "-o", "{out}", "{in}/a.pdf", "{in}/damaged.pdf", "{in}/text.pdf", "{in}/missing.pdf", "{in}/b.pdf"}
            << QByteArray() << 1
            << QStringList{"failed  no such file  {in}/missing.pdf", "converted  3 pages  {in}/a.pdf",
                           "failed  damaged PDF  {in}/damaged.pdf", "failed  not a PDF  {in}/text.pdf",
                           "converted  1 pages  {in}/b.pdf"}
            << QStringList{"out/a-001.tif=1", "out/a-002.tif=1", "out/a-003.tif=1", "out/b-001.tif=1"};
        // -q prints only failures and leaves standard error empty (checked below).
        QTest::newRow("quiet: only the failures")
            << QStringList{"-q", "-m", "-o", "{out}", "{in}/a.pdf", "{in}/text.pdf"} << QByteArray() << 1
            << QStringList{"failed  not a PDF  {in}/text.pdf"} << QStringList{"out/a.tif=3"};
        // The later one wins whole: nothing of the earlier is left to be mixed with its pages.
        QTest::newRow("two documents of one name into one folder")
            << QStringList{"-o", "{out}", "{in}/a.pdf", "{in}/other/a.pdf"} << QByteArray() << 0
            << QStringList{"converted  3 pages  {in}/a.pdf", "converted  1 pages  {in}/other/a.pdf",
                           "replaced  by {in}/other/a.pdf  {in}/a.pdf"}
            << QStringList{"out/a-001.tif=1"};
        // Not skipped: failed, each byte that is not UTF-8 shown, and the rest converted.
        QTest::newRow("a folder holding names that are not UTF-8")
            << QStringList{"-o", "{out}", "{in}/latin"} << QByteArray() << 1
            << QStringList{NotText + "{in}/latin/caf\\xe9.pdf", NotText + "{in}/latin/r\\xe9sum\\xe9s/x.pdf",
                           "converted  1 pages  {in}/latin/good.pdf"}
            << QStringList{"out/good-001.tif=1"};
        // Names read from a NUL list fail the same way; a folder named there is searched and its
        // file reported with the bad bytes shown.
        QTest::newRow("names that are not UTF-8 on standard input")
            << QStringList{"-0", "-o", "{out}", "-"}
            << QByteArrayLiteral("{in}/latin/caf\xe9.pdf\0{in}/latin/good.pdf\0{in}/latin/r\xe9sum\xe9s\0") << 1
            << QStringList{NotText + "{in}/latin/caf\\xe9.pdf", NotText + "{in}/latin/r\\xe9sum\\xe9s/x.pdf",
                           "converted  1 pages  {in}/latin/good.pdf"}
            << QStringList{"out/good-001.tif=1"};
        // One password tried on every locked document, read from a file; plain ones as ever.
        QTest::newRow("a password file opens a locked document")
            << QStringList{"-j", "1", "--password-file", "{in}/password.txt", "-o", "{out}", "{in}/locked.pdf", "{in}/b.pdf"}
            << QByteArray() << 0 << QStringList{"converted  2 pages  {in}/locked.pdf", "converted  1 pages  {in}/b.pdf"}
            << QStringList{"out/locked-001.tif=1", "out/locked-002.tif=1", "out/b-001.tif=1"};
        // Several renderers at once and multipage files; the lines still come in list order.
        QTest::newRow("a password file's first line, ended by CR LF, several at once, multipage")
            << QStringList{"-j", "3", "-m", "--password-file", "{in}/password-crlf.txt", "-o", "{out}", "{in}/b.pdf", "{in}/locked.pdf"}
            << QByteArray() << 0 << QStringList{"converted  1 pages  {in}/b.pdf", "converted  2 pages  {in}/locked.pdf"}
            << QStringList{"out/locked.tif=2", "out/b.tif=1"};
        // A wrong password fails only its document; b.pdf still converts, and the exit status is
        // 1.
        QTest::newRow("a wrong password in the file")
            << QStringList{"--password-file", "{in}/password-wrong.txt", "-o", "{out}", "{in}/locked.pdf", "{in}/b.pdf"}
            << QByteArray() << 1 << QStringList{"failed  password-protected PDF  {in}/locked.pdf", "converted  1 pages  {in}/b.pdf"}
            << QStringList{"out/b-001.tif=1"};
        // Standard input is no terminal here: nobody to ask.
        QTest::newRow("a locked document without a password file")
            << QStringList{"-o", "{out}", "{in}/locked.pdf"} << QByteArray() << 1
            << QStringList{"failed  password-protected PDF  {in}/locked.pdf"} << QStringList();
        // Absolute, relative and with .. in it: one file, converted once.
        QTest::newRow("a document named twice is converted once")
            << QStringList{"-m", "-o", "{out}", "{in}/b.pdf", "in/b.pdf", "{in}/../in/b.pdf"} << QByteArray() << 0
            << QStringList{"converted  1 pages  {in}/b.pdf"} << QStringList{"out/b.tif=1"};
    }
    void convertsAndReportsEachDocument()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, input);
        QFETCH(int, exitCode);
        QFETCH(QStringList, expectedLines);
        QFETCH(QStringList, expectedTiffs);
        QVERIFY(freshCase());
        // {in} is replaced in the bytes of standard input, which may also hold names that are not
        // UTF-8.
        input.replace("{in}", in().toUtf8());

        const Result result = run(expand(arguments), input);
        // A crash fails the row with standard error shown.
        QVERIFY2(!result.signalled, result.err.constData());
        QCOMPARE(result.exitCode, exitCode);
        QCOMPARE(lines(result.out), expand(expectedLines));
        // The locked document's password must not appear in anything printed, on either stream.
        QVERIFY(!SecretScan(LockedPassword).shows(result.out + result.err));
        // Standard error is no terminal here: no progress bar drawn into a log.
        QVERIFY2(!result.err.contains('\r') && !result.err.contains('\033'), result.err.constData());
        // Quiet means nothing at all on standard error.
        if (arguments.contains(QStringLiteral("-q")))
            QCOMPARE(result.err, QByteArray());
        // The run's closing message is the window's; here the summary says it.
        QVERIFY2(!result.err.contains("quorvane-convert: Done."), result.err.constData());

        // Every TIFF anywhere in the case, as path=pages, so a TIFF written in the wrong place
        // fails the comparison too.
        QStringList written;
        for (const QString &tiff : tiffsUnder(m_root))
            written.append(tiff + u'=' + QString::number(TiffPageCount(m_root + u'/' + tiff)));
        expectedTiffs.sort();
        QCOMPARE(written, expectedTiffs);
        // Each TIFF must also read back with a page of some size.
        for (const QString &tiff : tiffsUnder(m_root))
            QVERIFY(!ReadTiffPage(m_root + u'/' + tiff).size.isEmpty());
        // Every row must leave the window's settings and the staging folder as they were.
        checkSettingsUntouched();
        checkNothingStaged();
    }

    // A page that cannot be written where it belongs fails its document: the reason says what
    // and where, in the line and in JSON, and the exit status says a document failed.
    void aPageThatCannotBeWrittenFailsItsDocument()
    {
        QVERIFY(freshCase());
        const QString folder = in() + QStringLiteral("/tree/sub");
        // chattr +i makes the folder immutable, so no page can be created in it; file systems
        // without the flag skip the test.
        if (QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), folder}) != 0)
            QSKIP("no immutable flag on this file system");
        const Result result = run({"--json", "--beside-source", folder + "/y.pdf"});
        // Cleared before any check, so a failing check cannot leave a folder that the temporary
        // directory could not remove.
        QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), folder});
        QCOMPARE(result.exitCode, 1);
        const QJsonObject line = QJsonDocument::fromJson(result.out.trimmed()).object();
        QCOMPARE(line.value(QStringLiteral("status")).toString(), QStringLiteral("failed"));
        // The reason names the system error and the page's full path.
        QCOMPARE(line.value(QStringLiteral("reason")).toString(), QStringLiteral("Permission denied: ") + folder + "/y-001.tif");
        // The failed document leaves no TIFF behind.
        QCOMPARE(tiffsUnder(m_root), QStringList());
        checkNothingStaged();
    }

    void profileAndResolutionReachThePages_data()
    {
        QTest::addColumn<QStringList>("choice");
        QTest::addColumn<float>("dpi");
        QTest::addColumn<QSize>("size"); // of a one-inch page
        // On the one-inch page pixels equal dpi: the default gives 300 by 300, 100 dpi gives 100
        // by 100.
        QTest::newRow("default") << QStringList() << 300.f << QSize(300, 300);
        QTest::newRow("greyscale at 100 dpi") << QStringList{"--profile", "greyscale", "--resolution", "100"} << 100.f << QSize(100, 100);
        QTest::newRow("black and white at 200 dpi") << QStringList{"-p", "black-and-white", "-r", "200"} << 200.f << QSize(200, 200);
        // Fax has a fixed resolution that is not square, 204 across and 196 down; only the
        // horizontal resolution is compared.
        QTest::newRow("fax") << QStringList{"--profile", "fax"} << 204.f << QSize(204, 196);
    }
    void profileAndResolutionReachThePages()
    {
        QFETCH(QStringList, choice);
        QFETCH(float, dpi);
        QFETCH(QSize, size);
        QVERIFY(freshCase());
        // y.pdf is the one-page fixture document, written as one multipage file.
        const Result result = run(choice + QStringList{"-m", "-o", out(), in() + "/tree/sub/y.pdf"});
        QCOMPARE(result.exitCode, 0);
        const TiffPage page = ReadTiffPage(out() + "/y.tif");
        QCOMPARE(page.size, size);
        QCOMPARE(page.xResolution, dpi);
    }

    // While Ghostscript renders with the file's password, no process shows it in its arguments or
    // its environment, and no file in the staging folder holds it; nor afterwards, nor any line.
    void thePasswordFileIsSeenByNobodyElse()
    {
        QVERIFY(freshCase());
        // Pages large enough that Ghostscript is caught at work.
        QVERIFY(WriteLockedPdf(in() + QStringLiteral("/large.pdf"), DistinctPages(4, QSize(612, 792)), LockedPassword));
        const SecretScan scan(LockedPassword);
        QProcess process;
        start(process, {QStringLiteral("--json"), QStringLiteral("--password-file"), in() + QStringLiteral("/password.txt"),
                        QStringLiteral("-o"), out(), in() + QStringLiteral("/large.pdf")});
        QStringList seen;
        bool caught = false;
        // The timer polls for Ghostscript while this thread waits in the event loop below.
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            for (qint64 gs : scan.ghostscriptsWith("PDFPassword")) {
                // Only a Ghostscript working in this case's temporary folder is looked at.
                if (!QFile::symLinkTarget(QStringLiteral("/proc/%1/cwd").arg(gs)).startsWith(temp()))
                    continue; // another test's
                // Held still while everything is looked at: it has the password at hand now.
                ::kill(pid_t(gs), SIGSTOP);
                // Recorded so the test can tell a clean result from one where nothing was ever
                // inspected.
                caught = true;
                // While it is stopped, every process's arguments and environment, and every file
                // under temp(), are searched for the password.
                seen += scan.processesShowingIt();
                seen += scan.filesHoldingIt(temp());
                ::kill(pid_t(gs), SIGCONT);
                // One catch is enough; the timer stops for good.
                watch.stop();
            }
        });
        watch.start(5);
        QEventLoop loop;
        QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
        // If the process has already finished, its finished signal has passed and exec would wait
        // forever.
        if (process.state() != QProcess::NotRunning)
            loop.exec();
        watch.stop();

        const QByteArray said = process.readAllStandardOutput() + process.readAllStandardError();
        QCOMPARE(process.exitCode(), 0);
        // Without a catch the empty seen list below would prove nothing.
        QVERIFY2(caught, "Ghostscript was never seen rendering with the password");
        QCOMPARE(seen, QStringList());
        // Checked again after the run: no process left that shows it.
        QCOMPARE(scan.processesShowingIt(), QStringList());
        QVERIFY(!scan.shows(said));
        QVERIFY2(said.contains("\"status\":\"converted\""), said.constData());
        checkNothingStaged();
    }

    // Without a password file, a terminal is asked for each locked document's password; what is
    // typed there is not echoed, and an empty answer fails the document as before.
    void aTerminalIsAskedForThePassword_data()
    {
        QTest::addColumn<QByteArray>("typed");
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<int>("exitCode");
        // The right password converts both pages; an empty answer fails the document with exit
        // status 1.
        QTest::newRow("the password") << LockedPassword << QByteArray("converted  2 pages  ") << 0;
        QTest::newRow("nothing") << QByteArray() << QByteArray("failed  password-protected PDF  ") << 1;
    }
    void aTerminalIsAskedForThePassword()
    {
        QFETCH(QByteArray, typed);
        QFETCH(QByteArray, line);
        QFETCH(int, exitCode);
        // script(1) runs the command on a pseudo-terminal, so the converter has a terminal to ask.
        const QString script = QStandardPaths::findExecutable(QStringLiteral("script"));
        if (script.isEmpty())
            QSKIP("no script(1) to give the program a terminal");
        QVERIFY(freshCase());
        QProcess process;
        const QString command = QStringLiteral("'%1' -o '%2' '%3/locked.pdf'").arg(QStringLiteral(QUORVANE_CONVERT), out(), in());
        process.setProgram(script);
        // -q quiet, -e script's exit status taken from the command, -c the command; the typescript
        // goes to /dev/null.
        process.setArguments({QStringLiteral("-qec"), command, QStringLiteral("/dev/null")});
        process.setProcessEnvironment(environment());
        process.start();
        // Typed once the prompt shows: the terminal has stopped echoing by then.
        QByteArray shown;
        // Output is gathered until the prompt appears, or until a read waits two minutes with
        // nothing.
        while (!shown.contains("Password: ") && process.waitForReadyRead(120000))
            shown += process.readAllStandardOutput();
        QVERIFY2(shown.contains("quorvane-convert: " + in().toUtf8() + "/locked.pdf is protected by a password."),
                 shown.constData());
        // The newline ends the answer; an empty line is the empty answer.
        process.write(typed + '\n');
        QVERIFY(process.waitForFinished(120000));
        shown += process.readAllStandardOutput();
        QCOMPARE(process.exitCode(), exitCode);
        QVERIFY2(shown.contains(line + in().toUtf8() + "/locked.pdf"), shown.constData());
        // script relays what the terminal shows, so an echoed password would appear in shown.
        QVERIFY2(!SecretScan(LockedPassword).shows(shown), shown.constData());
        // Two page files when the password opened the document, none otherwise.
        QCOMPARE(tiffsUnder(out()).size(), exitCode == 0 ? 2 : 0);
    }

    void progressOnlyOnATerminal()
    {
        // Standard error a terminal (a pseudo-terminal that `script` keeps): the bar is drawn
        // there and cleared before each line. The table above checks that a pipe gets none.
        const QString script = QStandardPaths::findExecutable(QStringLiteral("script"));
        if (script.isEmpty())
            QSKIP("no script(1) to give the program a terminal");
        QVERIFY(freshCase());
        QProcess process;
        const QString command = QStringLiteral("'%1' -o '%2' '%3/a.pdf' '%3/b.pdf'").arg(QStringLiteral(QUORVANE_CONVERT), out(), in());
        process.setProgram(script);
        process.setArguments({QStringLiteral("-qec"), command, QStringLiteral("/dev/null")});
        process.setProcessEnvironment(environment());
        process.start();
        QVERIFY(process.waitForFinished(120000));
        QCOMPARE(process.exitCode(), 0);
        const QByteArray shown = process.readAllStandardOutput();
        // The bar shows done/total and the document's name: 0/2 while a.pdf renders, 1/2 for
        // b.pdf.
        QVERIFY2(shown.contains("] 0/2  a.pdf") && shown.contains("] 1/2  b.pdf"), shown.constData());
        // CR then ESC [K returns to the line's start and erases it, so the report line replaces
        // the bar.
        QVERIFY(shown.contains("\r\033[Kconverted  3 pages  " + in().toUtf8() + "/a.pdf"));
    }

    void usageErrorsConvertNothing_data()
    {
        QTest::addColumn<QStringList>("arguments");
        // Each row must exit with status 2, print nothing on standard output and write no TIFF;
        // the rows cover missing, doubled and out-of-range options.
        QTest::newRow("no output choice") << QStringList{"{in}/b.pdf"};
        QTest::newRow("both output choices") << QStringList{"-b", "-o", "{out}", "{in}/b.pdf"};
        QTest::newRow("output folder missing") << QStringList{"-o", "{out}/nowhere", "{in}/b.pdf"};
        QTest::newRow("output folder given twice") << QStringList{"-o", "{out}", "-o", "{in}", "{in}/b.pdf"};
        QTest::newRow("no input") << QStringList{"-o", "{out}"};
        QTest::newRow("unknown option") << QStringList{"-o", "{out}", "--colour", "{in}/b.pdf"};
        // --shard takes k/n with k from 1 to n; 0/2, 3/2 and a bare 1 are refused.
        QTest::newRow("shard 0") << QStringList{"-o", "{out}", "--shard", "0/2", "{in}/b.pdf"};
        QTest::newRow("shard past the count") << QStringList{"-o", "{out}", "--shard", "3/2", "{in}/b.pdf"};
        QTest::newRow("shard without a count") << QStringList{"-o", "{out}", "--shard", "1", "{in}/b.pdf"};
        QTest::newRow("renderers 0") << QStringList{"-o", "{out}", "-j", "0", "{in}/b.pdf"};
        QTest::newRow("renderers not a number") << QStringList{"-o", "{out}", "--renderers", "two", "{in}/b.pdf"};
        QTest::newRow("-0 without a list") << QStringList{"-0", "-o", "{out}", "{in}/b.pdf"};
        QTest::newRow("an empty input") << QStringList{"-o", "{out}", "{in}/b.pdf", ""};
        QTest::newRow("standard input twice") << QStringList{"-o", "{out}", "-", "-"};
        QTest::newRow("unknown profile") << QStringList{"-o", "{out}", "--profile", "sepia", "{in}/b.pdf"};
        // Resolutions of 50 and 1300 lie outside the range taken.
        QTest::newRow("resolution too low") << QStringList{"-o", "{out}", "--resolution", "50", "{in}/b.pdf"};
        QTest::newRow("resolution too high") << QStringList{"-o", "{out}", "-r", "1300", "{in}/b.pdf"};
        // Fax has a resolution of its own, so -r with it is refused.
        QTest::newRow("resolution of a fixed profile") << QStringList{"-o", "{out}", "-p", "fax", "-r", "300", "{in}/b.pdf"};
        QTest::newRow("extension with a separator") << QStringList{"-o", "{out}", "-e", "../pdf", "{in}"};
        QTest::newRow("threshold of a profile without one") << QStringList{"-o", "{out}", "--threshold", "60", "{in}/b.pdf"};
        QTest::newRow("smoothing black and white") << QStringList{"-o", "{out}", "-p", "black-and-white", "--antialias", "{in}/b.pdf"};
        // A threshold of 100 is out of range even for a profile that has one.
        QTest::newRow("threshold 100") << QStringList{"-o", "{out}", "-p", "fax", "--threshold", "100", "{in}/b.pdf"};
        QTest::newRow("time limit 0") << QStringList{"-o", "{out}", "--time-limit", "0", "{in}/b.pdf"};
        QTest::newRow("time limit not a number") << QStringList{"-o", "{out}", "--time-limit", "ten", "{in}/b.pdf"};
        QTest::newRow("digits 0") << QStringList{"-o", "{out}", "--digits", "0", "{in}/b.pdf"};
        QTest::newRow("digits 10") << QStringList{"-o", "{out}", "--digits", "10", "{in}/b.pdf"};
        QTest::newRow("pages backwards") << QStringList{"-o", "{out}", "--pages", "3-1", "{in}/b.pdf"};
        QTest::newRow("page 0") << QStringList{"-o", "{out}", "--pages", "0", "{in}/b.pdf"};
        QTest::newRow("pages given twice") << QStringList{"-o", "{out}", "--pages", "1", "--pages", "2", "{in}/b.pdf"};
        QTest::newRow("digits given twice") << QStringList{"-o", "{out}", "--digits", "4", "--digits", "5", "{in}/b.pdf"};
        QTest::newRow("password file missing") << QStringList{"-o", "{out}", "--password-file", "{in}/none.txt", "{in}/locked.pdf"};
        QTest::newRow("password file a folder") << QStringList{"-o", "{out}", "--password-file", "{in}", "{in}/locked.pdf"};
        QTest::newRow("password file's first line empty")
            << QStringList{"-o", "{out}", "--password-file", "{in}/password-empty.txt", "{in}/locked.pdf"};
        QTest::newRow("password file given twice")
            << QStringList{"-o", "{out}", "--password-file", "{in}/password.txt", "--password-file", "{in}/password.txt", "{in}/locked.pdf"};
    }
    void usageErrorsConvertNothing()
    {
        QFETCH(QStringList, arguments);
        QVERIFY(freshCase());
        // Standard input always holds a list, so every row that reads - has one to read.
        const Result result = run(expand(arguments), expand(QStringLiteral("{in}/a.pdf\n")).toUtf8());
        QCOMPARE(result.exitCode, 2);
        QCOMPARE(result.out, QByteArray());
        QVERIFY(result.err.startsWith("quorvane-convert: "));
        QVERIFY(!SecretScan(LockedPassword).shows(result.err));
        QCOMPARE(tiffsUnder(m_root), QStringList());
        checkSettingsUntouched();
    }

    // A batch run again with --skip-existing converts only what is not complete and newer than
    // its PDF; what it skips it leaves exactly as it was.
    void resumingSkipsWhatIsUpToDate_data()
    {
        QTest::addColumn<bool>("multipage");
        QTest::addColumn<QString>("change"); // made to the first run's outcome for a.pdf
        QTest::addColumn<bool>("aAgain");    // a.pdf converted again
        for (const bool multipage : {false, true}) {
            const char *form = multipage ? "multipage" : "page files";
            // Nothing changed: both documents are skipped on the second run.
            QTest::addRow("%s, all there", form) << multipage << "" << false;
            // remove: a page file or the multipage file gone makes a.pdf incomplete.
            QTest::addRow("%s, a file gone", form) << multipage << "remove" << true;
            // touch: the PDF dated an hour ahead is newer than its outputs.
            QTest::addRow("%s, the PDF changed since", form) << multipage << "touch" << true;
            // link: a symbolic link to the real file in its place does not count as done.
            QTest::addRow("%s, a link planted in place of a file", form) << multipage << "link" << true;
        }
    }
    void resumingSkipsWhatIsUpToDate()
    {
        QFETCH(bool, multipage);
        QFETCH(QString, change);
        QFETCH(bool, aAgain);
        QVERIFY(freshCase());
        QStringList arguments{"-o", out(), in() + "/a.pdf", in() + "/b.pdf"};
        if (multipage)
            arguments.prepend("-m");
        // The first run writes everything; the change is then made to a.pdf's outcome only.
        QCOMPARE(run(arguments).exitCode, 0);
        // For page files the middle page, a-002.tif, is the one changed.
        const QString changed = out() + (multipage ? "/a.tif" : "/a-002.tif");
        if (change == QStringLiteral("remove")) {
            QVERIFY(QFile::remove(changed));
        } else if (change == QStringLiteral("touch")) {
            QFile pdf(in() + "/a.pdf");
            QVERIFY(pdf.open(QIODevice::ReadWrite));
            // An hour ahead, so the PDF is newer than anything the first run wrote.
            QVERIFY(pdf.setFileTime(QDateTime::currentDateTime().addSecs(3600), QFileDevice::FileModificationTime));
        } else if (change == QStringLiteral("link")) {
            // The real file is kept aside and a link to it planted under its name.
            QVERIFY(QFile::rename(changed, changed + ".kept"));
            QVERIFY(QFile::link(changed + ".kept", changed));
        }
        // What b.pdf's run left, to be found untouched.
        const QString bOut = out() + (multipage ? "/b.tif" : "/b-001.tif");
        // b's output time, to show a skip did not rewrite it.
        const QDateTime bWritten = QFileInfo(bOut).lastModified();

        const Result again = run(QStringList{"--skip-existing"} + arguments);
        QCOMPARE(again.exitCode, 0);
        const QString aLine = aAgain ? "converted  3 pages  " + in() + "/a.pdf" : "skipped  up to date  " + in() + "/a.pdf";
        // Skips are reported before a conversion ends: with a.pdf converted again, b's skipped
        // line comes first; with both skipped they keep list order.
        QCOMPARE(lines(again.out), (QStringList{aAgain ? "skipped  up to date  " + in() + "/b.pdf" : aLine,
                                                aAgain ? aLine : "skipped  up to date  " + in() + "/b.pdf"}));
        // b's output keeps its modification time, so a skipped document's files are not touched.
        QCOMPARE(QFileInfo(bOut).lastModified(), bWritten);
        // The planted link has been replaced by a real file.
        QVERIFY(!QFileInfo(changed).isSymLink());
        // multipage a.tif must hold 3 pages, a page file 1.
        QCOMPARE(multipage ? TiffPageCount(out() + "/a.tif") : TiffPageCount(changed), multipage ? 3 : 1);
        checkNothingStaged();
    }

    // With a selection, up to date means every page asked for is there; the others do not count.
    void resumingASelectionLooksAtItsPagesOnly()
    {
        QVERIFY(freshCase());
        const QStringList arguments{"--skip-existing", "-o", out(), in() + "/a.pdf"};
        // Pages 1 and 3 write only those two files.
        QCOMPARE(run(QStringList{"--pages", "1,3"} + arguments).exitCode, 0);
        QCOMPARE(FilesIn(out()), (QStringList{"a-001.tif", "a-003.tif"}));
        // The same selection again: both pages are there, so the document is skipped.
        QCOMPARE(lines(run(QStringList{"--pages", "1,3"} + arguments).out), QStringList{"skipped  up to date  " + in() + "/a.pdf"});
        // Selection 1-3 needs page 2, which is missing, so the whole document converts again.
        QCOMPARE(lines(run(QStringList{"--pages", "1-3"} + arguments).out), QStringList{"converted  3 pages  " + in() + "/a.pdf"});
        QCOMPARE(FilesIn(out()), (QStringList{"a-001.tif", "a-002.tif", "a-003.tif"}));
    }

    void jsonLinesParseBack()
    {
        QVERIFY(freshCase());
        // text.pdf fails, so the exit status is 1 though the other three convert.
        const Result result = run(expand(QStringList{"--json", "-m", "-o", "{out}", "{in}/a.pdf", "{in}/text.pdf", "{in}/we\nird.pdf",
                                                     "{in}/fonts/nofont.pdf"}));
        QCOMPARE(result.exitCode, 1);
        QList<QJsonObject> objects;
        // Each non-empty line must parse on its own as one JSON object.
        for (const QByteArray &line : result.out.split('\n')) {
            if (line.isEmpty())
                continue;
            QJsonParseError error;
            const QJsonDocument document = QJsonDocument::fromJson(line, &error);
            QVERIFY2(error.error == QJsonParseError::NoError && document.isObject(), line.constData());
            objects.append(document.object());
        }
        QCOMPARE(objects.size(), 4);
        QCOMPARE(objects[0].value("status").toString(), QStringLiteral("converted"));
        QCOMPARE(objects[0].value("pages").toInt(), 3);
        QCOMPARE(objects[0].value("path").toString(), in() + QStringLiteral("/a.pdf"));
        QCOMPARE(objects[1].value("status").toString(), QStringLiteral("failed"));
        QCOMPARE(objects[1].value("reason").toString(), QStringLiteral("not a PDF"));
        QCOMPARE(objects[1].value("path").toString(), in() + QStringLiteral("/text.pdf"));
        // The name exactly, line break and all.
        QCOMPARE(objects[2].value("path").toString(), in() + QStringLiteral("/we\nird.pdf"));
        QCOMPARE(TiffPageCount(out() + QStringLiteral("/we\nird.tif")), 1);
        // What was substituted, only where something was.
        QVERIFY(!objects[0].contains("fonts_substituted") && !objects[0].contains("repaired"));
        // The missing font's name is listed in the fourth object.
        QCOMPARE(objects[3].value("fonts_substituted").toArray(), QJsonArray{QStringLiteral("Zyxwvut-Nosuchfont")});
        QCOMPARE(objects[3].value("status").toString(), QStringLiteral("converted"));
    }

    // A name that is not UTF-8 given as an argument reaches its file: it is reported failed for
    // its name, not as missing; in JSON with its exact bytes. A UTF-8 name keeps its usual object.
    void aNameNotUtf8NamedDirectlyFailsForItsName_data()
    {
        QTest::addColumn<QByteArray>("named");  // relative to in/
        QTest::addColumn<QByteArray>("failing"); // the file reported, relative to in/
        QTest::addColumn<bool>("json");
        for (const bool json : {false, true}) {
            const char *form = json ? "JSON" : "lines";
            // A file named directly fails with its own path; a folder named directly is searched,
            // and the file inside is the one reported.
            QTest::addRow("a file, %s", form) << QByteArray("latin/caf\xe9.pdf") << QByteArray("latin/caf\xe9.pdf") << json;
            QTest::addRow("a folder, %s", form) << QByteArray("latin/r\xe9sum\xe9s") << QByteArray("latin/r\xe9sum\xe9s/x.pdf") << json;
        }
    }
    void aNameNotUtf8NamedDirectlyFailsForItsName()
    {
        QFETCH(QByteArray, named);
        QFETCH(QByteArray, failing);
        QFETCH(bool, json);
        QVERIFY(freshCase());
        // The case's in folder as bytes, to build and compare the raw names.
        const QByteArray inBytes = QFile::encodeName(in());
        QStringList arguments{"-o", out(), in() + "/latin/good.pdf"};
        if (json)
            arguments.prepend("--json");
        // The raw name goes as the last argument, through the shell.
        const Result result = run(arguments, {}, inBytes + '/' + named);
        QVERIFY2(!result.signalled, result.err.constData());
        QCOMPARE(result.exitCode, 1);
        QCOMPARE(tiffsUnder(m_root), QStringList{"out/good-001.tif"});
        checkNothingStaged();

        QString shown = QString::fromLatin1(failing);
        // Read as Latin-1 the byte is one character, which reports show as the four characters
        // \xe9.
        shown.replace(QStringLiteral("\xe9"), QStringLiteral("\\xe9"));
        if (!json) {
            QCOMPARE(lines(result.out), (QStringList{NotText + in() + u'/' + shown, "converted  1 pages  " + in() + "/latin/good.pdf"}));
            return;
        }
        const QList<QByteArray> reported = result.out.trimmed().split('\n');
        // One object for the failure, one for good.pdf.
        QCOMPARE(reported.size(), 2);
        const QJsonObject failed = QJsonDocument::fromJson(reported[0]).object();
        QCOMPARE(failed.value("status").toString(), QStringLiteral("failed"));
        QCOMPARE(failed.value("reason").toString(), QStringLiteral("file name is not valid UTF-8 (rename it to convert it)"));
        // path_bytes holds the name's exact bytes in base64.
        QCOMPARE(QByteArray::fromBase64(failed.value("path_bytes").toString().toLatin1()), inBytes + '/' + failing);
        QCOMPARE(failed.value("path").toString(), QString::fromUtf8(inBytes + '/' + failing)); // U+FFFD for \xe9
        const QJsonObject converted = QJsonDocument::fromJson(reported[1]).object();
        // keys() comes back sorted; a UTF-8 name has no path_bytes, only these three keys.
        QCOMPARE(converted.keys(), (QStringList{"pages", "path", "status"}));
        QCOMPARE(converted.value("path").toString(), in() + "/latin/good.pdf");
    }

    void shardsCoverTheListExactlyOnce_data()
    {
        QTest::addColumn<int>("count");
        QTest::newRow("1 share") << 1;
        QTest::newRow("3 shares") << 3;
        // Nine shares for seven documents: two shares get none, and such a run still exits 0.
        QTest::newRow("more shares than documents") << 9;
    }
    void shardsCoverTheListExactlyOnce()
    {
        QFETCH(int, count);
        QVERIFY(freshCase());
        QStringList all;
        for (int i = 1; i <= 7; ++i)
            all.append(in() + QStringLiteral("/many/p%1.pdf").arg(i));
        QStringList seen;
        QList<int> sizes;
        for (int shard = 1; shard <= count; ++shard) {
            // Each machine may name the inputs in its own order: the shares come from the sorted list.
            QStringList inputs = all;
            // Odd shares get the list reversed, so the share each gets must not depend on the
            // order given.
            if (shard % 2)
                std::reverse(inputs.begin(), inputs.end());
            const QString shardOut = out() + QStringLiteral("/%1").arg(shard);
            QVERIFY(QDir().mkpath(shardOut));
            // Each share writes into its own folder, so its TIFF count can be set against its
            // lines.
            const Result result = run(QStringList{"--json", "-o", shardOut, "--shard", QStringLiteral("%1/%2").arg(shard).arg(count)} + inputs);
            QCOMPARE(result.exitCode, 0);
            const QList<QByteArray> reported = result.out.split('\n');
            int size = 0;
            for (const QByteArray &line : reported) {
                if (line.isEmpty())
                    continue;
                const QJsonObject object = QJsonDocument::fromJson(line).object();
                QCOMPARE(object.value("status").toString(), QStringLiteral("converted"));
                seen.append(object.value("path").toString());
                ++size;
            }
            // One TIFF per one-page document in the share's folder.
            QCOMPARE(tiffsUnder(shardOut).size(), size);
            sizes.append(size);
        }
        seen.sort();
        all.sort();
        QCOMPARE(seen, all);
        // Shares differ by at most one: seven in three gives sizes 3, 2 and 2.
        QVERIFY(*std::max_element(sizes.begin(), sizes.end()) - *std::min_element(sizes.begin(), sizes.end()) <= 1);
    }

    // Ctrl-C once the first document is reported: it keeps every page, whatever the engine was
    // doing for the next one; with one renderer and with two.
    void interruptStopsAtOnceAndLeavesNoPartialPage_data()
    {
        QTest::addColumn<bool>("multipage");
        QTest::addColumn<int>("renderers");
        for (int renderers : {1, 2}) {
            QTest::addRow("one file per page, -j %d", renderers) << false << renderers;
            QTest::addRow("multipage, -j %d", renderers) << true << renderers;
        }
    }
    void interruptStopsAtOnceAndLeavesNoPartialPage()
    {
        QFETCH(bool, multipage);
        QFETCH(int, renderers);
        QVERIFY(freshCase());
        // slow.pdf sits between a.pdf and b.pdf, so the interrupt comes while it renders and
        // before b.pdf is reported.
        QStringList arguments{"-j", QString::number(renderers), "-o", out(), in() + "/a.pdf", in() + "/slow.pdf", in() + "/b.pdf"};
        if (multipage)
            arguments.prepend("-m");
        QProcess process;
        start(process, arguments);
        QVERIFY(process.waitForStarted());
        // Interrupted once the first document is reported and the long one is being rendered.
        QByteArray output;
        // True once a.pdf's line is out and a page file is staged in temp().
        const auto rendering = [&] {
            output += process.readAllStandardOutput();
            if (!output.contains("converted  3 pages"))
                return false;
            // a page of the long one staged (a renderer kept warm numbers on from the first)
            static const QRegularExpression page(QStringLiteral("current\\d+\\.tif$"));
            for (const QString &file : filesUnder(temp())) {
                if (page.match(file).hasMatch())
                    return true;
            }
            return false;
        };
        // Up to two minutes for that state; the macro polls the predicate while processing events.
        QTRY_VERIFY_WITH_TIMEOUT(rendering(), 120000);
        // A renderer must be at work, or the later check that none is left would prove nothing.
        QVERIFY(!renderersLeft().isEmpty());
        ::kill(pid_t(process.processId()), SIGINT);
        QVERIFY(process.waitForFinished(30000));
        output += process.readAllStandardOutput();

        // An interrupted run either dies of the signal or exits non-zero.
        QVERIFY(process.exitStatus() == QProcess::CrashExit || process.exitCode() != 0);
        QCOMPARE(lines(output), QStringList{"converted  3 pages  " + in() + "/a.pdf"});
        const QByteArray said = process.readAllStandardError();
        // The summary goes to standard error: 1 of the 3 documents.
        QVERIFY2(said.contains("stopped: 1 of 3 documents converted"), said.constData());
        QVERIFY2(!said.contains("quorvane-convert: Stopped."), said.constData());
        // Renderers get five seconds to be gone.
        QTRY_COMPARE_WITH_TIMEOUT(renderersLeft(), QStringList(), 5000);
        // Only the finished document's pages, each whole; nothing of the others, no temporary.
        const QStringList expected = multipage ? QStringList{"a.tif"} : QStringList{"a-001.tif", "a-002.tif", "a-003.tif"};
        // Only a.pdf's output, whether three page files or one multipage file.
        QCOMPARE(filesUnder(out()), expected);
        for (const QString &tiff : expected)
            QCOMPARE(TiffPageCount(out() + u'/' + tiff), multipage ? 3 : 1);
        checkNothingStaged();
    }

    // Killed outright (no handler runs) while a long document renders in ranges: the renderers
    // die with it, and the next start removes what it left in the temporary folder.
    void killedOutrightLeavesNoRendererBehind()
    {
        QVERIFY(freshCase());
        QProcess process;
        // Two renderers on a 200-page document, so ranges of it render at once.
        start(process, {"-j", "2", "-o", out(), in() + "/long.pdf"});
        QVERIFY(process.waitForStarted());
        // Both ranges at work, a page staged.
        static const QRegularExpression page(QStringLiteral("current\\d+\\.tif$"));
        const auto rendering = [&] {
            // Both Ghostscripts must be running and a page staged.
            if (ghostscriptsRunning() < 2)
                return false;
            for (const QString &file : filesUnder(temp())) {
                if (page.match(file).hasMatch())
                    return true;
            }
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(rendering(), 120000);
        QStringList runs;
        for (const QString &file : filesUnder(temp()))
            runs.append(file.section(u'/', 0, 1));
        runs.removeDuplicates();
        // A single run folder, so the one checked below is the killed run's.
        QCOMPARE(runs.size(), 1);
        QVERIFY(runs[0].contains(QStringLiteral("/run-")));

        ::kill(pid_t(process.processId()), SIGKILL);
        QVERIFY(process.waitForFinished(30000));
        // SIGKILL runs no handler, so the exit is a crash.
        QCOMPARE(process.exitStatus(), QProcess::CrashExit);
        // The renderers must be gone within ten seconds without the converter telling them.
        QTRY_COMPARE_WITH_TIMEOUT(renderersLeft(), QStringList(), 10000);
        QVERIFY(QFileInfo::exists(temp() + u'/' + runs[0])); // nothing removed it yet

        // The next start, on another document, removes the dead run's folder.
        const Result next = run({"-o", out(), in() + "/b.pdf"});
        QCOMPARE(next.exitCode, 0);
        QCOMPARE(lines(next.out), QStringList{"converted  1 pages  " + in() + "/b.pdf"});
        // The killed run's folder is gone after that start.
        QVERIFY(!QFileInfo::exists(temp() + u'/' + runs[0]));
        checkNothingStaged();
        QCOMPARE(filesUnder(out()), QStringList{"b-001.tif"});
    }
};

QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
