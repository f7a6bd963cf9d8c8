// The Ghostscript shipped in ps\ kept running through a run on Windows: it renders what the shipped
// pdf2tiff2.bat would, document by document, byte for byte; hands what it cannot render cleanly to
// the script; is told no folder it would misread; and ends with the run.
//
// Each program folder here has the real Ghostscript behind a logger (gslogger.cpp) that notes each
// start, "warm" or "script", in the folder's starts.log: the tests see which way each run took.
#include "enginerun.h"
#include "imageprofile.h"
#include "tifftools.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <windows.h>

namespace {

const QString RealPages = QFileInfo(QStringLiteral(REAL_PAGES_DIR)).absoluteFilePath();
const QString Bin = QFileInfo(QStringLiteral(QUORVANE_BIN_DIR)).absoluteFilePath();

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// A program folder: the build's ps\ folder with the logger as its Ghostscript, the real one in gs\,
// the joiner; and the script with a line added at the site when `edited`.
QString MakeProgramFolder(const QString &at, bool edited)
{
    const QString ps = at + QStringLiteral("/ps");
    if (!QDir().mkpath(ps) || !QDir().mkpath(at + QStringLiteral("/gs")))
        return {};
    for (const QString &name : QDir(Bin + QStringLiteral("/ps")).entryList(QDir::Files)) {
        if (name.compare(QStringLiteral("gswin64c.exe"), Qt::CaseInsensitive) != 0
            && !QFile::copy(Bin + QStringLiteral("/ps/") + name, ps + u'/' + name))
            return {};
    }
    if (!QFile::copy(Bin + QStringLiteral("/ps/gswin64c.exe"), at + QStringLiteral("/gs/gswin64c.exe"))
        || !QFile::copy(QStringLiteral(GS_LOGGER), ps + QStringLiteral("/gswin64c.exe"))
        || !QFile::copy(Bin + QStringLiteral("/tiffjoin.exe"), at + QStringLiteral("/tiffjoin.exe")))
        return {};
    if (edited) {
        QFile script(ps + QStringLiteral("/pdf2tiff2.bat"));
        if (!script.open(QIODevice::Append) || script.write("rem edited here\r\n") < 0)
            return {};
    }
    return at;
}

} // namespace

class TestWindowsWarm : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_in, m_warm, m_edited;

    // How each Ghostscript of the program folder was started, in order: "warm" or "script".
    static QStringList starts(const QString &program)
    {
        QStringList ways;
        for (const QString &line : QString::fromLatin1(ReadBytes(program + QStringLiteral("/starts.log"))).split(u'\n', Qt::SkipEmptyParts))
            ways.append(line.section(u' ', 0, 0));
        return ways;
    }

    // The process ids of the last start: the logger's and the real Ghostscript's.
    static QList<DWORD> lastStarted(const QString &program)
    {
        const QStringList lines = QString::fromLatin1(ReadBytes(program + QStringLiteral("/starts.log"))).split(u'\n', Qt::SkipEmptyParts);
        if (lines.isEmpty())
            return {};
        return {DWORD(lines.last().section(u' ', 1, 1).toULong()), DWORD(lines.last().section(u' ', 2, 2).toULong())};
    }

    // Every file of an output folder, with the time Ghostscript stamps in each made the same.
    static QMap<QString, QByteArray> outputOf(const QString &folder)
    {
        static const QRegularExpression stamp(QStringLiteral("\\d{4}:\\d\\d:\\d\\d \\d\\d:\\d\\d:\\d\\d"));
        QMap<QString, QByteArray> result;
        for (const QString &name : FilesIn(folder))
            result[name] = QString::fromLatin1(ReadBytes(folder + u'/' + name)).replace(stamp, QStringLiteral("T")).toLatin1();
        return result;
    }

    QString freshFolder(const QString &name) const
    {
        const QString folder = m_dir.filePath(name);
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        return folder;
    }

    struct Outcome
    {
        QMap<QString, QByteArray> files;
        QMap<int, QString> statuses;
        QStringList shown;
        QStringList starts;
    };

    Outcome convert(const QStringList &documents, const QString &program, const ImageProfile &profile = {},
                    bool multipage = false, int renderers = 1, const QString &temp = {}, const NumberedStamp &stamp = {})
    {
        QFile::remove(program + QStringLiteral("/starts.log"));
        EngineRun r(native(temp.isEmpty() ? freshFolder(QStringLiteral("temp")) : temp), native(program));
        r.view.renderers = renderers;
        r.view.dontStopForFailures = true;
        r.view.jobs.entries = documents;
        r.view.outputFolder = native(freshFolder(QStringLiteral("out")));
        r.view.profile = profile;
        r.view.stamp = stamp;
        if (multipage)
            r.view.select(4);
        r.start(); // what the renderer said of each failure is in the test's output
        return {outputOf(r.view.outputFolder), r.view.statuses, WithoutStagingNames(r.dialogs.shown), starts(program)};
    }

    QString document(const QString &name) const { return native(m_in + u'/' + name); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_in = freshFolder(QStringLiteral("in"));
        for (const QString &name : {QStringLiteral("pages.pdf"), QStringLiteral("one.pdf"), QStringLiteral("long.pdf"),
                                    QStringLiteral("damaged.pdf"), QStringLiteral("locked.pdf")})
            QVERIFY2(QFile::copy(RealPages + u'/' + name, m_in + u'/' + name), qPrintable(name));
        QVERIFY(QFile::copy(m_in + QStringLiteral("/pages.pdf"), m_in + QStringLiteral("/again.pdf")));
        // Its cross-reference points nowhere: Ghostscript repairs it, silently.
        QByteArray repaired = ReadBytes(m_in + QStringLiteral("/pages.pdf"));
        repaired.replace(repaired.lastIndexOf("startxref") + 10, 1, "9");
        QVERIFY(WriteBytes(m_in + QStringLiteral("/repaired.pdf"), repaired));

        // A drive, a blank and brackets in the program's path, as under Program Files (x86).
        m_warm = MakeProgramFolder(m_dir.filePath(QStringLiteral("Program Files (x86)/Quorvane")), false);
        m_edited = MakeProgramFolder(m_dir.filePath(QStringLiteral("edited")), true);
        QVERIFY(!m_warm.isEmpty() && !m_edited.isEmpty());
        QVERIFY2(native(m_warm).at(1) == u':', qPrintable(m_warm));
    }

    // Byte for byte what the script makes (but for the time stamped in), in every profile, as
    // page files and as multipage files, with one renderer and with two.
    void makesWhatTheScriptMakes_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("resolution");
        QTest::addColumn<bool>("multipage");
        QTest::addColumn<int>("renderers");
        QTest::addColumn<int>("threshold");
        QTest::addColumn<bool>("antialias");
        QTest::addColumn<int>("stampCorner"); // -1: not stamped
        using K = ImageProfile::Kind;
        using C = PageStamp::Corner;
        QTest::newRow("colour, pages") << int(K::Colour) << 0 << false << 1 << 50 << false << -1;
        QTest::newRow("colour, multipage, two renderers") << int(K::Colour) << 0 << true << 2 << 50 << false << -1;
        QTest::newRow("greyscale at 150") << int(K::Greyscale) << 150 << false << 1 << 50 << false << -1;
        QTest::newRow("black and white, multipage") << int(K::BlackAndWhite) << 0 << true << 1 << 50 << false << -1;
        QTest::newRow("dithered") << int(K::Dithered) << 0 << false << 1 << 50 << false << -1;
        QTest::newRow("fax, two renderers") << int(K::Fax) << 0 << false << 2 << 50 << false << -1;
        QTest::newRow("screen") << int(K::Screen) << 0 << false << 1 << 50 << false << -1;
        QTest::newRow("black and white at 75 %") << int(K::BlackAndWhite) << 0 << false << 1 << 75 << false << -1;
        QTest::newRow("greyscale, smoothed") << int(K::Greyscale) << 0 << false << 1 << 50 << true << -1;
        QTest::newRow("black and white, stamped") << int(K::BlackAndWhite) << 0 << false << 1 << 50 << false << int(C::BottomRight);
        QTest::newRow("colour, multipage, stamped, two renderers") << int(K::Colour) << 0 << true << 2 << 50 << false << int(C::TopLeft);
    }
    void makesWhatTheScriptMakes()
    {
        QFETCH(int, kind);
        QFETCH(int, resolution);
        QFETCH(bool, multipage);
        QFETCH(int, renderers);
        QFETCH(int, threshold);
        QFETCH(bool, antialias);
        QFETCH(int, stampCorner);
        ImageProfile profile;
        profile.kind = ImageProfile::Kind(kind);
        profile.resolution = resolution;
        profile.threshold = threshold;
        profile.antialias = antialias;
        const QStringList documents{document(QStringLiteral("pages.pdf")), document(QStringLiteral("one.pdf")),
                                    document(QStringLiteral("again.pdf"))};

        // Stamped: the documents' pages numbered on from 1, 4 and 5, with Latin-1 text.
        NumberedStamp stamp;
        if (stampCorner >= 0) {
            stamp.prefix = QStringLiteral("ABC");
            stamp.text = QStringLiteral("Confidentiel \u00e9t\u00e9");
            stamp.corner = PageStamp::Corner(stampCorner);
            stamp.firstNumber = [](int document) { return QList<qint64>{1, 4, 5}.value(document - 1); };
        }

        const Outcome warm = convert(documents, m_warm, profile, multipage, renderers, {}, stamp);
        const Outcome script = convert(documents, m_edited, profile, multipage, renderers, {}, stamp);

        QCOMPARE(warm.starts, QStringList(renderers, QStringLiteral("warm")));
        QCOMPARE(script.starts, QStringList(3, QStringLiteral("script")));
        QCOMPARE(warm.files.keys(), script.files.keys());
        QCOMPARE(warm.files.size(), multipage ? 3 : 7);
        for (const QString &name : warm.files.keys())
            QVERIFY2(warm.files[name] == script.files[name], qPrintable(name));
        QCOMPARE(warm.statuses, script.statuses);
        QCOMPARE(warm.shown, script.shown);
    }

    // One Ghostscript takes a run of documents, one after another, each numbered from its own
    // first page, as the script numbers them.
    void oneRendererTakesDocumentAfterDocument()
    {
        QStringList documents;
        for (int i = 1; i <= 4; ++i) {
            for (const QString &name : {QStringLiteral("one"), QStringLiteral("pages")}) {
                const QString copy = m_in + QStringLiteral("/%1 %2.pdf").arg(name).arg(i);
                QVERIFY(QFile::exists(copy) || QFile::copy(m_in + u'/' + name + QStringLiteral(".pdf"), copy));
                documents << native(copy);
            }
        }
        documents << document(QStringLiteral("long.pdf"));

        const Outcome warm = convert(documents, m_warm);
        const Outcome script = convert(documents, m_edited);

        QCOMPARE(warm.starts, QStringList{QStringLiteral("warm")});
        QCOMPARE(warm.statuses.size(), 9);
        QCOMPARE(warm.statuses.value(9), QStringLiteral("Done, 16 pages"));
        QCOMPARE(warm.statuses, script.statuses);
        QCOMPARE(warm.files.keys(), script.files.keys());
        QCOMPARE(warm.files.size(), 4 * (1 + 3) + 16);
        for (const QString &name : warm.files.keys())
            QVERIFY2(warm.files[name] == script.files[name], qPrintable(name));
    }

    // Whatever the kept renderer cannot render cleanly goes to the script: the verdicts, reasons
    // and pages of a mixed batch are the script's own, and the documents after a failure are
    // rendered warm again.
    void givesWhatItCannotRenderCleanlyToTheScript()
    {
        const QStringList documents{document(QStringLiteral("one.pdf")), document(QStringLiteral("damaged.pdf")),
                                    document(QStringLiteral("repaired.pdf")), document(QStringLiteral("locked.pdf")),
                                    document(QStringLiteral("pages.pdf"))};
        const Outcome warm = convert(documents, m_warm);
        const Outcome script = convert(documents, m_edited);

        QCOMPARE(warm.statuses, (QMap<int, QString>{{1, "Done, 1 page"},
                                                     {2, "Failed: damaged PDF"},
                                                     {3, "Done, 3 pages; repaired"},
                                                     {4, "Failed: password-protected PDF"},
                                                     {5, "Done, 3 pages"}}));
        QCOMPARE(warm.statuses, script.statuses);
        QCOMPARE(warm.shown, script.shown);
        QCOMPARE(warm.files, script.files);
        // One Ghostscript kept for the run, and a script for each document it gave back (the
        // damaged, the repaired and the locked one).
        QCOMPARE(warm.starts, (QStringList{"warm", "script", "script", "script"}));
    }

    // The temporary folder comes from the environment. A drive, blanks and what cmd reads as
    // syntax are nothing to Ghostscript; what it would read as a page number or a list, and a
    // name its command line cannot carry as it is, are never handed to it: the script renders.
    void temporaryFolderNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("renderer");
        QTest::newRow("blanks, brackets and &") << QStringLiteral("t (1) [x] {y} & z") << QStringLiteral("warm");
        QTest::newRow("a letter of the ANSI code page") << QStringLiteral("t \u00e9t\u00e9") << QStringLiteral("warm");
        QTest::newRow("a page number") << QStringLiteral("t%05d") << QStringLiteral("script");
        QTest::newRow("a list of folders") << QStringLiteral("t;u") << QStringLiteral("script");
        QTest::newRow("outside every ANSI code page") << QStringLiteral("t \U0001F600") << QStringLiteral("script");
        QTest::newRow("a wildcard once best fitted") << QStringLiteral("t\uFF0A") << QStringLiteral("script");
    }
    void temporaryFolderNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, renderer);
        const QString temp = freshFolder(name);
        QVERIFY(QFileInfo(temp).isDir());
        const Outcome outcome = convert({document(QStringLiteral("pages.pdf")), document(QStringLiteral("one.pdf"))}, m_warm,
                                        {}, false, 1, temp);
        QCOMPARE(outcome.statuses, (QMap<int, QString>{{1, "Done, 3 pages"}, {2, "Done, 1 page"}}));
        QCOMPARE(outcome.files.keys(), QStringList({"one-001.tif", "pages-001.tif", "pages-002.tif", "pages-003.tif"}));
        QVERIFY(!outcome.starts.isEmpty());
        QCOMPARE(outcome.starts.first(), renderer);
        QDir(temp).removeRecursively();
    }

    // A site that took our Ghostscript away has the script find its own: nothing is kept warm,
    // and no gswin64c.exe is looked for on PATH to be kept warm instead.
    void withoutTheShippedGhostscriptTheScriptRenders()
    {
        const QString program = MakeProgramFolder(m_dir.filePath(QStringLiteral("removed")), false);
        QVERIFY(!program.isEmpty());
        // The logger, now on PATH, still finds the real one in its parent's gs\.
        QVERIFY(QDir().mkpath(program + QStringLiteral("/path")));
        QVERIFY(QFile::rename(program + QStringLiteral("/ps/gswin64c.exe"), program + QStringLiteral("/path/gswin64c.exe")));
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", native(program + QStringLiteral("/path")).toLocal8Bit() + ';' + path);
        const Outcome outcome = convert({document(QStringLiteral("one.pdf")), document(QStringLiteral("pages.pdf"))}, program);
        qputenv("PATH", path);

        QCOMPARE(outcome.statuses, (QMap<int, QString>{{1, "Done, 1 page"}, {2, "Done, 3 pages"}}));
        QCOMPARE(outcome.starts, (QStringList{"script", "script"}));
    }

    // Stop ends the kept renderer at once, and all it started; the finished document stays and
    // nothing of the stopped one is left.
    void stopEndsTheKeptRenderer()
    {
        QFile::remove(m_warm + QStringLiteral("/starts.log"));
        EngineRun r(native(freshFolder(QStringLiteral("stopped"))), native(m_warm));
        r.view.renderers = 1;
        r.view.jobs.entries = {document(QStringLiteral("one.pdf")), document(QStringLiteral("long.pdf"))};
        r.view.outputFolder = native(freshFolder(QStringLiteral("out")));
        // Held open from the moment of the stop, so that an id taken again cannot pass for them.
        QList<HANDLE> renderer;
        r.view.onStatus = [&](int position, const QString &status) {
            // As soon as the second document is begun: the renderer kept from the first is at work.
            if (position != 2 || !status.startsWith(QStringLiteral("Converting")) || !renderer.isEmpty())
                return;
            for (DWORD pid : lastStarted(m_warm)) {
                if (const HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, pid))
                    renderer.append(process);
            }
            r.run.stop();
        };
        r.start();

        QCOMPARE(starts(m_warm), QStringList{QStringLiteral("warm")});
        QCOMPARE(renderer.size(), 2); // the logger and the real Ghostscript, both running at the stop
        QCOMPARE(r.dialogs.shown,
                 QStringList{QStringLiteral("Stopped. 1 of 2 documents were converted; the rest were not.")});
        QCOMPARE(FilesIn(r.view.outputFolder), QStringList{QStringLiteral("one-001.tif")});
        QCOMPARE(r.view.statuses.value(2), QStringLiteral("Stopped"));
        for (HANDLE process : renderer) {
            QTRY_COMPARE(WaitForSingleObject(process, 0), DWORD(WAIT_OBJECT_0));
            CloseHandle(process);
        }
    }
};

QTEST_GUILESS_MAIN(TestWindowsWarm)
#include "tst_windowswarm.moc"
