// Conversions on Windows through the shipped pdf2tiff2.bat, with a stand-in for Ghostscript's
// console program that fails, hangs and logs its page ranges on cue (real pages: tst_windowsgs):
// where the script finds Ghostscript, a temporary folder whose name cmd would read as syntax,
// names outside the ANSI code page through the joiner, and Ghostscript ending with the run.
#include "childprocess.h"
#include "enginerun.h"
#include "rendererscript.h"
#include "standin.h"
#include "tifftools.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <windows.h>

namespace {

// A program folder holding the shipped ps\ folder, and the stand-in there when asked.
QString MakeProgramFolder(const QString &at, bool withGhostscript)
{
    const QString ps = at + QStringLiteral("/ps");
    if (!QDir().mkpath(ps))
        return {};
    for (const QString &name : QDir(QStringLiteral(QUORVANE_DIST_DIR "/ps")).entryList(QDir::Files)) {
        if (!QFile::copy(QStringLiteral(QUORVANE_DIST_DIR "/ps/") + name, ps + u'/' + name))
            return {};
    }
    if (withGhostscript && !QFile::copy(QStringLiteral(STANDIN_GS), ps + QStringLiteral("/gswin64c.exe")))
        return {};
    return at;
}

bool ProcessRuns(DWORD pid)
{
    const HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, pid);
    if (!process)
        return false;
    const bool running = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    CloseHandle(process);
    return running;
}

// Waits up to ten seconds for the process to end.
bool EndsSoon(DWORD pid)
{
    QElapsedTimer timer;
    timer.start();
    while (ProcessRuns(pid) && timer.elapsed() < 10000)
        QThread::msleep(50);
    return !ProcessRuns(pid);
}

} // namespace

class TestWindowsRun : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_program;
    QString m_temp;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // cmd reads & ^ ( ) in a full path as its own syntax; the script runs by its bare name.
        m_temp = m_dir.filePath(QStringLiteral("Temp & ^ (x)"));
        QVERIFY(QDir().mkpath(m_temp));
        m_program = MakeProgramFolder(m_dir.filePath(QStringLiteral("Program Files/Quorvane")), true);
        QVERIFY(!m_program.isEmpty());
    }

    void pagesComeThroughTheScript_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("multipage");
        QTest::newRow("page files") << QStringLiteral("In & Out (1)") << false;
        QTest::newRow("multipage") << QStringLiteral("In & Out (2)") << true;
        // Outside the ANSI code page: the joiner gets its list as UTF-8.
        QTest::newRow("multipage, names outside the code page")
            << QStringLiteral("Ausgabe \u65e5\u672c \u0394\u03b5\u03bb\u03c4\u03b1") << true;
    }
    void pagesComeThroughTheScript()
    {
        QFETCH(QString, folder);
        QFETCH(bool, multipage);
        const QString in = m_dir.filePath(folder + QStringLiteral("/in"));
        const QString out = m_dir.filePath(folder + QStringLiteral("/out"));
        QVERIFY(QDir().mkpath(in) && QDir().mkpath(out));
        const QString pdf = QDir::toNativeSeparators(in + QStringLiteral("/report \u00e9t\u00e9.pdf"));
        QVERIFY(WriteStandInPdf(pdf, "pages=3"));

        EngineRun r(m_temp, QDir::toNativeSeparators(m_program));
        r.view.jobs.entries = {pdf};
        r.view.outputFolder = QDir::toNativeSeparators(out);
        if (multipage)
            r.view.select(4);
        r.start();

        QCOMPARE(r.dialogs.shown.join(u'|'), QStringLiteral("Done."));
        const QString base = out + QStringLiteral("/report \u00e9t\u00e9");
        if (multipage) {
            QCOMPARE(FilesIn(out), QStringList{QStringLiteral("report \u00e9t\u00e9.tif")});
            const QString joined = base + QStringLiteral(".tif");
            QCOMPARE(TiffPageCount(joined), 3);
            for (int page = 1; page <= 3; ++page)
                QCOMPARE(ReadTiffPage(joined, page - 1).centrePixel, GreyOf(page));
        } else {
            QCOMPARE(FilesIn(out), (QStringList{QStringLiteral("report \u00e9t\u00e9-001.tif"),
                                                QStringLiteral("report \u00e9t\u00e9-002.tif"),
                                                QStringLiteral("report \u00e9t\u00e9-003.tif")}));
            for (int page = 1; page <= 3; ++page)
                QCOMPARE(ReadTiffPage(base + QStringLiteral("-00%1.tif").arg(page)).centrePixel, GreyOf(page));
        }
        QCOMPARE(r.view.statuses.value(1), QStringLiteral("Done, 3 pages"));
    }

    // A long document with a renderer to spare is rendered in two ranges, through the script's
    // page range arguments, and its pages come out whole and in order.
    void aLongDocumentIsSharedOutInRanges()
    {
        const QString in = m_dir.filePath(QStringLiteral("Ranges/in"));
        const QString out = m_dir.filePath(QStringLiteral("Ranges/out"));
        QVERIFY(QDir().mkpath(in) && QDir().mkpath(out));
        const QString pdf = QDir::toNativeSeparators(in + QStringLiteral("/long.pdf"));
        QVERIFY(WriteBytes(pdf, "%PDF-1.4\n%STANDIN pages=16\n2 0 obj << /Type /Pages /Count 16 >> endobj\n%%EOF\n"));
        const QString log = m_dir.filePath(QStringLiteral("Ranges/standin.log"));
        qputenv("STANDIN_LOG", QDir::toNativeSeparators(log).toLocal8Bit());

        EngineRun r(m_temp, QDir::toNativeSeparators(m_program));
        r.view.renderers = 2;
        r.view.jobs.entries = {pdf};
        r.view.outputFolder = QDir::toNativeSeparators(out);
        r.start();
        qunsetenv("STANDIN_LOG");

        QCOMPARE(r.dialogs.shown.join(u'|'), QStringLiteral("Done."));
        QFile ranges(log);
        QVERIFY(ranges.open(QIODevice::ReadOnly));
        QStringList runs = QString::fromUtf8(ranges.readAll()).remove(u'\r').split(u'\n', Qt::SkipEmptyParts);
        runs.sort();
        QCOMPARE(runs, QStringList({QStringLiteral("1-8"), QStringLiteral("9-")}));
        QCOMPARE(FilesIn(out).size(), 16);
        for (int page = 1; page <= 16; ++page)
            QCOMPARE(ReadTiffPage(out + QStringLiteral("/long-%1.tif").arg(page, 3, 10, QLatin1Char('0'))).centrePixel,
                     GreyOf(page));
    }

    void aFailingRenderIsReported()
    {
        const QString in = m_dir.filePath(QStringLiteral("failing/in"));
        const QString out = m_dir.filePath(QStringLiteral("failing/out"));
        QVERIFY(QDir().mkpath(in) && QDir().mkpath(out));
        const QString pdf = QDir::toNativeSeparators(in + QStringLiteral("/broken.pdf"));
        QVERIFY(WriteStandInPdf(pdf, "fail"));

        EngineRun r(m_temp, QDir::toNativeSeparators(m_program));
        r.view.jobs.entries = {pdf};
        r.view.outputFolder = QDir::toNativeSeparators(out);
        r.start();

        QCOMPARE(r.dialogs.shown, (QStringList{QStringLiteral("Could not create TIFF on ") + pdf, QStringLiteral("Done.")}));
        QVERIFY(FilesIn(out).isEmpty()); // the page written before the failure is not passed off
    }

    // Where the script finds Ghostscript: the program's ps\ folder, where its installer registers
    // it, the PATH; and when nowhere, it says so.
    void theScriptFindsGhostscript_data()
    {
        QTest::addColumn<QString>("where");
        QTest::newRow("registered by its installer") << QStringLiteral("registry");
        QTest::newRow("on PATH") << QStringLiteral("path");
        QTest::newRow("nowhere") << QStringLiteral("nowhere");
    }
    void theScriptFindsGhostscript()
    {
        QFETCH(QString, where);
        const QString root = m_dir.filePath(QStringLiteral("finding-") + where);
        const QString program = MakeProgramFolder(root + QStringLiteral("/program"), false);
        QVERIFY(!program.isEmpty());
        const QString gsBin = root + QStringLiteral("/gs/gs9.99/bin");
        QVERIFY(QDir().mkpath(gsBin));
        QVERIFY(QFile::copy(QStringLiteral(STANDIN_GS), gsBin + QStringLiteral("/gswin64c.exe")));
        const QString in = root + QStringLiteral("/in");
        const QString out = root + QStringLiteral("/out");
        QVERIFY(QDir().mkpath(in) && QDir().mkpath(out));
        const QString pdf = QDir::toNativeSeparators(in + QStringLiteral("/two.pdf"));
        QVERIFY(WriteStandInPdf(pdf, "pages=2"));

        // As Ghostscript's installer leaves it: a key per version, GS_DLL naming the DLL that
        // lies beside the console program.
        const QString key = QStringLiteral("HKCU\\SOFTWARE\\GPL Ghostscript\\9.99");
        const QByteArray oldPath = qgetenv("PATH");
        const auto restore = qScopeGuard([&] {
            QProcess::execute(QStringLiteral("reg"), {QStringLiteral("delete"), key, QStringLiteral("/f")});
            qputenv("PATH", oldPath);
        });
        if (where == u"registry")
            QCOMPARE(QProcess::execute(QStringLiteral("reg"),
                                       {QStringLiteral("add"), key, QStringLiteral("/v"), QStringLiteral("GS_DLL"),
                                        QStringLiteral("/t"), QStringLiteral("REG_SZ"), QStringLiteral("/d"),
                                        QDir::toNativeSeparators(gsBin + QStringLiteral("/gsdll64.dll")),
                                        QStringLiteral("/f")}),
                     0);
        else if (where == u"path")
            qputenv("PATH", QDir::toNativeSeparators(gsBin).toLocal8Bit() + ';' + oldPath);

        EngineRun r(m_temp, QDir::toNativeSeparators(program));
        r.view.jobs.entries = {pdf};
        r.view.outputFolder = QDir::toNativeSeparators(out);
        r.start();

        if (where == u"nowhere") {
            QCOMPARE(r.dialogs.shown.value(0), QStringLiteral("Could not create TIFF on ") + pdf + QStringLiteral(" (Ghostscript was not found)"));
            QCOMPARE(r.view.statuses.value(1), QStringLiteral("Failed: Ghostscript was not found"));
            QVERIFY(FilesIn(out).isEmpty());
        } else {
            QCOMPARE(r.dialogs.shown.join(u'|'), QStringLiteral("Done."));
            QCOMPARE(FilesIn(out), (QStringList{QStringLiteral("two-001.tif"), QStringLiteral("two-002.tif")}));
        }
    }

    // The script's Ghostscript runs in a process of its own, under cmd: ending the run must end it too.
    void ghostscriptEndsWithTheRun()
    {
        const QString folder = m_dir.filePath(QStringLiteral("Temp & ^ (x)/hang"));
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/tmp")));
        for (const QString &name : QDir(m_program + QStringLiteral("/ps")).entryList(QDir::Files))
            QVERIFY(QFile::copy(m_program + QStringLiteral("/ps/") + name, folder + u'/' + name));
        QVERIFY(WriteStandInPdf(folder + QStringLiteral("/current.pdf"), "hang"));

        std::unique_ptr<ChildProcess> script = StartRendererScript(QDir::toNativeSeparators(folder), 0,
                                                                   QDir::toNativeSeparators(m_program));
        QVERIFY(script);
        const QString pidFile = folder + QStringLiteral("/standin.pid");
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(pidFile).size() > 0, 20000);
        QFile file(pidFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const DWORD pid = file.readAll().trimmed().toULong();
        QVERIFY(pid != 0);
        QVERIFY(ProcessRuns(pid));

        script.reset(); // the run is dropped, as when the window closes
        QVERIFY(EndsSoon(pid));
    }
};

QTEST_GUILESS_MAIN(TestWindowsRun)
#include "tst_windowsrun.moc"
