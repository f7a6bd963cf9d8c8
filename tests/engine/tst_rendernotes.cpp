/*
 * Checks how Ghostscript's output is read into notes on substituted fonts and repairs, how those
 * notes shrink to a status suffix, and that a real engine run reports them alike whether the
 * kept-warm renderer or the script renders. initTestCase builds the fixtures once: a gs on PATH
 * that logs one word per start, the input PDFs and an edited copy of the shipped script. The
 * end-to-end test empties the log before each row, so the starts it reads back belong to that run
 * alone.
 */
#include "enginerun.h"
#include "gsonpath.h"
#include "renderermessages.h"
#include "testpdf.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// A document converts even when Ghostscript drew a font with another or repaired the file, and
// its status says so; the renderer kept warm and the script tell it alike, and so do ranges.
//
// Ghostscript is reached through a stand-in on PATH that notes each start ("warm" or "script").
class TestRenderNotes : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // m_in holds the input PDFs and m_log the file each gs start appends to. m_edited is a folder
    // whose ps/pdf2tiff2.sh is the shipped script plus one comment line, and running from it
    // instead of the shipped folder is what sets a row up for the script way.
    QString m_in, m_log, m_edited;

    QString freshFolder(const QString &name) const { return FreshFolder(m_dir.path(), name); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_log = m_dir.filePath(QStringLiteral("starts.log"));
        // The case line writes "warm" when the arguments contain QvRender and "script" otherwise,
        // one line per start, so the log shows which way each document was rendered.
        QVERIFY(PutGsOnPath(m_dir.filePath(QStringLiteral("bin")), m_log,
                            QStringLiteral("case \"$*\" in *QvRender*) echo warm ;; *) echo script ;; esac >> \"$LOG\"")));

        m_in = freshFolder(QStringLiteral("in"));
        QVERIFY(WritePdfNamingFont(m_in + QStringLiteral("/missing-font.pdf"), "Zyxwvut-Nosuchfont"));
        QVERIFY(WritePdfNamingFont(m_in + QStringLiteral("/standard-font.pdf"), "Helvetica"));
        QVERIFY(WriteTestPdf(m_in + QStringLiteral("/plain.pdf"), DistinctPages(3)));
        // Its cross-reference points nowhere: Ghostscript repairs it.
        QByteArray repaired = ReadBytes(m_in + QStringLiteral("/plain.pdf"));
        // The byte ten past the start of the last "startxref" follows the nine-letter keyword and
        // one separator, so it is the offset's first digit that becomes 9.
        repaired.replace(repaired.lastIndexOf("startxref") + 10, 1, "9");
        QVERIFY(WriteBytes(m_in + QStringLiteral("/repaired.pdf"), repaired));

        m_edited = m_dir.filePath(QStringLiteral("edited"));
        QVERIFY(QDir().mkpath(m_edited + QStringLiteral("/ps")));
        QVERIFY(WriteBytes(m_edited + QStringLiteral("/ps/pdf2tiff2.sh"),
                           ReadBytes(QStringLiteral(QUORVANE_DIST_DIR "/ps/pdf2tiff2.sh")) + "# edited here\n"));
    }

    // What Ghostscript says, read: the progress goes, substitutions and repairs become notes,
    // the rest stays in its own words.
    void readsWhatGhostscriptSays_data()
    {
        QTest::addColumn<QByteArray>("output");
        QTest::addColumn<QStringList>("fonts");
        QTest::addColumn<bool>("repaired");
        QTest::addColumn<QString>("said");
        const QByteArray from = " (or substitute) from /usr/share/ghostscript/Resource/Font/NimbusSans-Regular\n";
        QTest::newRow("progress only") << QByteArray("Processing pages 1 through 3.\nPage 1\nPage 2\nPage 3\n")
                                       << QStringList{} << false << "";
        QTest::newRow("a page list") << QByteArray("Processing pages 1-3,7.\nPage 1\n") << QStringList{} << false << "";
        // F9 is loaded twice but listed once, and the Page lines around it are dropped as
        // progress.
        QTest::newRow("a font substituted, once")
            << "Page 1\nLoading font F9" + from + "Page 2\nLoading font F9" + from << QStringList{"F9"} << false << "";
        QTest::newRow("a standard font is none")
            << "Loading font Helvetica" + from + "Loading font Times-Bold" + from << QStringList{} << false << "";
        QTest::newRow("a CID font")
            << QByteArray("Loading CIDFont MSMincho substitute from /usr/share/fonts/DroidSansFallback.ttf\n")
            << QStringList{"MSMincho"} << false << "";
        // The escape byte and the byte 0xE9 each become "?" in the name, so control and non-ASCII
        // bytes do not reach the status.
        QTest::newRow("a name with bytes to hide")
            << "Loading font Bad\x1b[2Jname\xe9" + from << QStringList{"Bad?[2Jname?"} << false << "";
        // A repair sets the flag and also keeps the whole block in said, unlike substitution
        // lines, which are removed.
        QTest::newRow("repaired")
            << QByteArray("\nThe following errors were encountered at least once while processing this file:\n"
                          "\tPDF file was repaired\n\n   **** This file had errors that were repaired or ignored.\n")
            << QStringList{} << true
            << "\nThe following errors were encountered at least once while processing this file:\n"
               "\tPDF file was repaired\n\n   **** This file had errors that were repaired or ignored.\n";
        QTest::newRow("anything else is kept") << QByteArray("Page 1\n   **** Error: page 2 not found.\n")
                                               << QStringList{} << false << "   **** Error: page 2 not found.\n";
    }
    void readsWhatGhostscriptSays()
    {
        QFETCH(QByteArray, output);
        QFETCH(QStringList, fonts);
        QFETCH(bool, repaired);
        QFETCH(QString, said);
        const RendererMessages messages = ReadRendererMessages(output);
        QCOMPARE(messages.notes.substitutedFonts, fonts);
        QCOMPARE(messages.notes.repaired, repaired);
        QCOMPARE(messages.said, said);
    }

    void notesInAFewWords_data()
    {
        QTest::addColumn<QStringList>("fonts");
        QTest::addColumn<bool>("repaired");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << QStringList{} << false << "";
        QTest::newRow("one font") << QStringList{"F9"} << false << "font substituted: F9";
        QTest::newRow("fonts and a repair") << QStringList{"A", "B"} << true << "fonts substituted: A, B; repaired";
        // One name takes the singular "font" and more take "fonts", joined by ", ". Past three
        // names the rest is only counted, so five give "A, B, C and 2 more", and "; repaired"
        // follows the list.
        QTest::newRow("many fonts") << QStringList{"A", "B", "C", "D", "E"} << false
                                    << "fonts substituted: A, B, C and 2 more";
    }
    void notesInAFewWords()
    {
        QFETCH(QStringList, fonts);
        QFETCH(bool, repaired);
        QFETCH(QString, text);
        // The extra parentheses keep the comma inside the braces from splitting the QCOMPARE
        // macro's arguments.
        QCOMPARE((RenderNotes{fonts, repaired}.text()), text);
    }

    // Through the real renderer: the status tells; the kept-warm renderer keeps what it can
    // render and notes it as the script does (a repaired file it leaves to the script).
    void theStatusTellsWhatWasSubstituted_data()
    {
        QTest::addColumn<bool>("warm");
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QStringList>("starts");
        QTest::addColumn<bool>("multipage");
        for (const bool warm : {true, false}) {
            const char *way = warm ? "kept warm" : "script";
            const QStringList one{warm ? "warm" : "script"};
            QTest::addRow("%s, a missing font", way) << warm << "missing-font.pdf"
                                                     << "Done, 1 page; font substituted: Zyxwvut-Nosuchfont" << one << false;
            QTest::addRow("%s, a missing font, multipage", way) << warm << "missing-font.pdf"
                                                                << "Done, 1 page; font substituted: Zyxwvut-Nosuchfont" << one << true;
            QTest::addRow("%s, a standard font", way) << warm << "standard-font.pdf" << "Done, 1 page" << one << false;
            QTest::addRow("%s, nothing to tell", way) << warm << "plain.pdf" << "Done, 3 pages" << one << false;
            // For the repaired file the warm way also starts the script, so the sorted log holds
            // "script" then "warm"; the script way starts once.
            QTest::addRow("%s, repaired", way) << warm << "repaired.pdf" << "Done, 3 pages; repaired"
                                               << (warm ? QStringList{"script", "warm"} : one) << false;
        }
    }
    void theStatusTellsWhatWasSubstituted()
    {
        QFETCH(bool, warm);
        QFETCH(QString, document);
        QFETCH(QString, status);
        QFETCH(QStringList, starts);
        QFETCH(bool, multipage);
        // The log is removed first so starts from earlier rows do not count here.
        QFile::remove(m_log);
        // The folder chosen here decides the way: the shipped one for warm rows, the edited copy
        // for script rows.
        EngineRun r(freshFolder(QStringLiteral("temp")), warm ? QStringLiteral(QUORVANE_DIST_DIR) : m_edited);
        r.view.renderers = 1;
        r.view.jobs.entries = {m_in + u'/' + document};
        r.view.outputFolder = freshFolder(QStringLiteral("out"));
        r.view.profile = ImageProfile{ImageProfile::Kind::Colour, 72};
        // The multipage rows differ only by select(4) before the run, and they expect the same
        // status and starts.
        if (multipage)
            r.view.select(4);
        r.start();
        QCOMPARE(r.view.statuses.value(1), status);
        // Lines are split without empties and then sorted, so the order in which processes wrote
        // the log does not matter.
        QStringList started = QString::fromLatin1(ReadBytes(m_log)).split(u'\n', Qt::SkipEmptyParts);
        started.sort();
        QCOMPARE(started, starts);
    }
};

QTEST_MAIN(TestRenderNotes)
#include "tst_rendernotes.moc"
