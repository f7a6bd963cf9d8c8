#include "enginerun.h"
#include "ghostscriptcommand.h"
#include "processgone.h"
#include "testpdf.h"
#include "tifftools.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <tiffio.h>

#include <csignal>

// A Ghostscript kept running through a run renders what the shipped script would, document by
// document, and hands whatever it cannot render cleanly to the script; a script edited at a site
// is always run as it stands.
//
// Ghostscript is reached through a stand-in on PATH that notes each start ("warm" for the kept
// one, "script" for the script's) and runs the real one: the tests see which way each run took.
class TestWarmRenderer : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_in, m_log, m_edited;

    QStringList starts() const
    {
        return QString::fromLatin1(ReadBytes(m_log)).split(u'\n', Qt::SkipEmptyParts);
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

    // Converts `documents` with the program folder given (the shipped script, or the edited one).
    Outcome convert(const QStringList &documents, const QString &programFolder, const ImageProfile &profile = {},
                    bool multipage = false, int renderers = 1, const QString &temp = {}, const NumberedStamp &stamp = {})
    {
        QFile::remove(m_log);
        EngineRun r(temp.isEmpty() ? freshFolder(QStringLiteral("temp")) : temp, programFolder);
        r.view.renderers = renderers;
        r.view.dontStopForFailures = true;
        r.view.jobs.entries = documents;
        r.view.outputFolder = freshFolder(QStringLiteral("out"));
        r.view.profile = profile;
        r.view.stamp = stamp;
        if (multipage)
            r.view.select(4);
        r.start();
        return {outputOf(r.view.outputFolder), r.view.statuses, WithoutStagingNames(r.dialogs.shown), starts()};
    }

    // k in "Converting k of n"; 0 in any other status.
    static int pagesBegun(const QString &status)
    {
        static const QRegularExpression converting(QStringLiteral("^Converting (\\d+) of"));
        return converting.match(status).captured(1).toInt();
    }

    // The processes whose command line holds `text` (Linux /proc).
    static QList<QByteArray> processesMentioning(const QByteArray &text)
    {
        QList<QByteArray> found;
        QDirIterator it(QStringLiteral("/proc"), QDir::Dirs | QDir::NoDotAndDotDot);
        while (it.hasNext()) {
            const QString pid = QFileInfo(it.next()).fileName();
            if (pid.toLongLong() > 0 && ReadBytes(QStringLiteral("/proc/%1/cmdline").arg(pid)).contains(text)
                && !ProcessGone(pid.toLatin1()))
                found.append(pid.toLatin1());
        }
        return found;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        const QString gs = QStandardPaths::findExecutable(QStringLiteral("gs"));
        QVERIFY(!gs.isEmpty());
        m_log = m_dir.filePath(QStringLiteral("starts.log"));
        const QString bin = m_dir.filePath(QStringLiteral("bin"));
        QVERIFY(QDir().mkpath(bin));
        QVERIFY(WriteBytes(bin + QStringLiteral("/gs"), QStringLiteral("#!/bin/sh\n"
                                                                       "case \"$*\" in *QvRender*) w=warm ;; *) w=script ;; esac\n"
                                                                       "echo $w >> '%1'\n"
                                                                       "exec '%2' \"$@\"\n")
                                                            .arg(m_log, gs)
                                                            .toUtf8()));
        QVERIFY(QFile::setPermissions(bin + QStringLiteral("/gs"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        qputenv("PATH", (bin + u':').toUtf8() + qgetenv("PATH"));

        m_in = freshFolder(QStringLiteral("in"));
        QVERIFY(WriteTestPdf(m_in + QStringLiteral("/three.pdf"), DistinctPages(3)));
        QVERIFY(QFile::copy(m_in + QStringLiteral("/three.pdf"), m_in + QStringLiteral("/another.pdf")));
        QVERIFY(WriteTestPdf(m_in + QStringLiteral("/one.pdf"), {TestPage{{144, 72}, 90, -1, {}}}));
        QVERIFY(WriteTestPdf(m_in + QStringLiteral("/long.pdf"), DistinctPages(40, QSize(595, 842))));
        QVERIFY(WriteBytes(m_in + QStringLiteral("/damaged.pdf"), "%PDF-1.4\n1 0 obj << /Type /Catalog /Pages 2 0 R >>\n"));
        QVERIFY(WriteTestPdf(m_in + QStringLiteral("/locked.pdf"), {TestPage{}}, QStringLiteral("secret")));
        // Its cross-reference points nowhere: Ghostscript repairs it.
        QByteArray repaired = ReadBytes(m_in + QStringLiteral("/three.pdf"));
        repaired.replace(repaired.lastIndexOf("startxref") + 10, 1, "9");
        QVERIFY(WriteBytes(m_in + QStringLiteral("/repaired.pdf"), repaired));

        // The shipped script with a line added at the site.
        m_edited = m_dir.filePath(QStringLiteral("edited"));
        QVERIFY(QDir().mkpath(m_edited + QStringLiteral("/ps")));
        QVERIFY(WriteBytes(m_edited + QStringLiteral("/ps/pdf2tiff2.sh"),
                           ReadBytes(QStringLiteral(QUORVANE_DIST_DIR "/ps/pdf2tiff2.sh")) + "# edited here\n"));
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
        QTest::newRow("greyscale at 150") << int(K::Greyscale) << 150 << false << 2 << 50 << false << -1;
        QTest::newRow("black and white") << int(K::BlackAndWhite) << 0 << false << 1 << 50 << false << -1;
        QTest::newRow("black and white, multipage") << int(K::BlackAndWhite) << 0 << true << 1 << 50 << false << -1;
        QTest::newRow("dithered") << int(K::Dithered) << 0 << false << 1 << 50 << false << -1;
        QTest::newRow("fax") << int(K::Fax) << 0 << false << 2 << 50 << false << -1;
        QTest::newRow("screen") << int(K::Screen) << 0 << false << 1 << 50 << false << -1;
        QTest::newRow("black and white at 75 %") << int(K::BlackAndWhite) << 0 << false << 1 << 75 << false << -1;
        QTest::newRow("fax at 30 %") << int(K::Fax) << 0 << false << 1 << 30 << false << -1;
        QTest::newRow("colour, smoothed") << int(K::Colour) << 0 << false << 1 << 50 << true << -1;
        QTest::newRow("greyscale, smoothed, two renderers") << int(K::Greyscale) << 0 << false << 2 << 50 << true << -1;
        QTest::newRow("black and white, stamped") << int(K::BlackAndWhite) << 0 << false << 1 << 50 << false << int(C::BottomRight);
        QTest::newRow("black and white, multipage, stamped, two renderers")
            << int(K::BlackAndWhite) << 0 << true << 2 << 50 << false << int(C::TopLeft);
        QTest::newRow("colour, stamped, two renderers") << int(K::Colour) << 0 << false << 2 << 50 << false << int(C::BottomLeft);
        QTest::newRow("greyscale, smoothed, stamped") << int(K::Greyscale) << 0 << false << 1 << 50 << true << int(C::TopRight);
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
        profile.threshold = threshold;
        profile.antialias = antialias;
        profile.kind = ImageProfile::Kind(kind);
        profile.resolution = resolution;
        const QStringList documents{m_in + QStringLiteral("/three.pdf"), m_in + QStringLiteral("/one.pdf"),
                                    m_in + QStringLiteral("/another.pdf")};

        // Stamped: the documents' pages numbered on from 1, 4 and 5, with Latin-1 text.
        NumberedStamp stamp;
        if (stampCorner >= 0) {
            stamp.prefix = QStringLiteral("ABC");
            stamp.text = QStringLiteral("Confidentiel \u00e9t\u00e9");
            stamp.corner = PageStamp::Corner(stampCorner);
            stamp.firstNumber = [](int document) { return QList<qint64>{1, 4, 5}.value(document - 1); };
        }

        const Outcome warm = convert(documents, QStringLiteral(QUORVANE_DIST_DIR), profile, multipage, renderers, {}, stamp);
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

    // The scripts are the site's and stay in their own words; what they give Ghostscript is what
    // the engine's one module gives it: the safety arguments, the threshold program (at the
    // script's own level), the password line.
    void theScriptsSayWhatTheModuleSays_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QByteArray>("said");
        const QByteArray safety = GhostscriptCommand::Safety(GhostscriptCommand::Lifetime::OneDocument).join(u' ').toLatin1();
        const QByteArray threshold = GhostscriptCommand::ThresholdProgram(73);
        QVERIFY(threshold.count("73") == 1);
        const QByteArray password = "-c \"" + GhostscriptCommand::PasswordProgram() + '"';
        QTest::newRow("sh, safety") << QStringLiteral("pdf2tiff2.sh") << "\ngs " + safety + ' ';
        QTest::newRow("bat, safety") << QStringLiteral("pdf2tiff2.bat") << "\n\"%GS%\" " + safety + ' ';
        QTest::newRow("sh, threshold") << QStringLiteral("pdf2tiff2.sh") << "-c \"" + QByteArray(threshold).replace("73", "$threshold") + '"';
        QTest::newRow("bat, threshold") << QStringLiteral("pdf2tiff2.bat") << "-c \"" + QByteArray(threshold).replace("73", "%THRESHOLD%") + '"';
        QTest::newRow("sh, password") << QStringLiteral("pdf2tiff2.sh") << password;
        QTest::newRow("bat, password") << QStringLiteral("pdf2tiff2.bat") << password;
    }

    void theScriptsSayWhatTheModuleSays()
    {
        QFETCH(QString, script);
        QFETCH(QByteArray, said);
        const QByteArray text = ReadBytes(QStringLiteral(QUORVANE_DIST_DIR "/ps/") + script).replace("\r\n", "\n");
        QVERIFY(!text.isEmpty());
        QVERIFY2(text.contains(said), said.constData());
    }

    // Whatever the kept renderer cannot render cleanly goes to the script: the verdicts, reasons
    // and pages of a mixed batch are the script's own, and the documents after a failure are
    // rendered warm again.
    void givesWhatItCannotRenderCleanlyToTheScript()
    {
        const QStringList documents{m_in + QStringLiteral("/one.pdf"), m_in + QStringLiteral("/damaged.pdf"),
                                    m_in + QStringLiteral("/repaired.pdf"), m_in + QStringLiteral("/locked.pdf"),
                                    m_in + QStringLiteral("/three.pdf")};
        const Outcome warm = convert(documents, QStringLiteral(QUORVANE_DIST_DIR));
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
        // damaged, the repaired and the locked one): documents 1 and 5 went warm.
        QCOMPARE(warm.starts, (QStringList{"warm", "script", "script", "script"}));
    }

    // A temporary folder whose name Ghostscript would read as a pattern (a page number, a list
    // of folders) is never handed to the kept renderer: those runs go through the script.
    void strangeTemporaryFolderNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("renderer");
        QTest::newRow("spaces and brackets") << QStringLiteral("t (1) [x] {y}") << QStringLiteral("warm");
        QTest::newRow("a page number") << QStringLiteral("t%05d") << QStringLiteral("script");
        QTest::newRow("a list of folders") << QStringLiteral("t:") << QStringLiteral("script");
        QTest::newRow("a wildcard") << QStringLiteral("t*") << QStringLiteral("script");
    }

    void strangeTemporaryFolderNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, renderer);
        const QString temp = freshFolder(name);
        const Outcome outcome = convert({m_in + QStringLiteral("/three.pdf"), m_in + QStringLiteral("/one.pdf")},
                                        QStringLiteral(QUORVANE_DIST_DIR), {}, false, 1, temp);
        QCOMPARE(outcome.statuses, (QMap<int, QString>{{1, "Done, 3 pages"}, {2, "Done, 1 page"}}));
        QCOMPARE(outcome.files.keys(), QStringList({"one-001.tif", "three-001.tif", "three-002.tif", "three-003.tif"}));
        QCOMPARE(outcome.starts.first(), renderer);
        QDir(temp).removeRecursively();
    }

    // The kept renderer's temporary folder is emptied after each document: what one document
    // left there is gone before the next one is rendered.
    void eachDocumentFindsAnEmptyTemporaryFolder()
    {
        const QString temp = freshFolder(QStringLiteral("emptied"));
        EngineRun r(temp);
        r.view.renderers = 1;
        r.view.jobs.entries = {m_in + QStringLiteral("/one.pdf"), m_in + QStringLiteral("/three.pdf"),
                               m_in + QStringLiteral("/another.pdf")};
        r.view.outputFolder = freshFolder(QStringLiteral("out"));
        QString planted;
        bool leftForTheNext = true;
        r.view.onStatus = [&](int position, const QString &status) {
            if (status != QStringLiteral("Converting"))
                return;
            if (position == 2) {
                const QList<QByteArray> renderers = processesMentioning(temp.toUtf8());
                if (renderers.size() == 1) {
                    planted = QFile::symLinkTarget(QStringLiteral("/proc/%1/cwd").arg(QString::fromLatin1(renderers[0])))
                        + QStringLiteral("/tmp/left-behind");
                    WriteBytes(planted, "from the document before");
                }
            } else if (position == 3) {
                leftForTheNext = QFile::exists(planted);
            }
        };
        r.start();

        QVERIFY(!planted.isEmpty());
        QVERIFY(!leftForTheNext);
        QCOMPARE(r.view.statuses.value(3), QStringLiteral("Done, 3 pages"));
    }

    // Killed in the middle of a document, the kept renderer loses nothing: the script renders the
    // document again, whole, and nothing is left running.
    void aRendererEndedMidDocumentLosesNothing()
    {
        const QString temp = freshFolder(QStringLiteral("killed"));
        EngineRun r(temp);
        r.view.renderers = 1; // no renderer to spare: the long document is not shared out
        r.view.jobs.entries = {m_in + QStringLiteral("/long.pdf")};
        r.view.outputFolder = freshFolder(QStringLiteral("out"));
        bool killed = false;
        r.view.onStatus = [&](int, const QString &status) {
            if (killed || pagesBegun(status) < 3)
                return;
            for (const QByteArray &pid : processesMentioning(temp.toUtf8()))
                killed = ::kill(pid.toInt(), SIGKILL) == 0 || killed;
        };
        QFile::remove(m_log);
        r.start();

        QVERIFY(killed);
        QCOMPARE(starts(), (QStringList{"warm", "script"}));
        QCOMPARE(r.view.statuses.value(1), QStringLiteral("Done, 40 pages"));
        QCOMPARE(r.dialogs.shown, QStringList{QStringLiteral("Done.")});
        const QStringList pages = FilesIn(r.view.outputFolder);
        QCOMPARE(pages.size(), 40);
        // page by page, the colour each page was drawn in (red: its index)
        for (int i = 0; i < pages.size(); ++i) {
            const quint32 centre = ReadTiffPage(r.view.outputFolder + u'/' + pages[i]).centrePixel;
            QVERIFY2(qAbs(int(TIFFGetR(centre)) - i) <= 1, qPrintable(pages[i]));
        }
        QVERIFY(processesMentioning(temp.toUtf8()).isEmpty());
    }

    // Stop ends the kept renderer at once; the finished document stays, nothing of the stopped
    // one is left, and no Ghostscript of the run goes on.
    void stopEndsTheKeptRenderer()
    {
        const QString temp = freshFolder(QStringLiteral("stopped"));
        EngineRun r(temp);
        r.view.renderers = 1;
        r.view.jobs.entries = {m_in + QStringLiteral("/one.pdf"), m_in + QStringLiteral("/long.pdf")};
        r.view.outputFolder = freshFolder(QStringLiteral("out"));
        r.view.onStatus = [&](int position, const QString &status) {
            if (position == 2 && pagesBegun(status) >= 3)
                r.run.stop();
        };
        QFile::remove(m_log);
        r.start();

        QCOMPARE(starts(), QStringList{QStringLiteral("warm")});
        QCOMPARE(r.dialogs.shown,
                 QStringList{QStringLiteral("Stopped. 1 of 2 documents were converted; the rest were not.")});
        QCOMPARE(FilesIn(r.view.outputFolder), QStringList{QStringLiteral("one-001.tif")});
        QCOMPARE(r.view.statuses.value(2), QStringLiteral("Stopped"));
        QTRY_VERIFY(processesMentioning(temp.toUtf8()).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestWarmRenderer)
#include "tst_warmrenderer.moc"
