#include "enginerun.h"
#include "gsonpath.h"
#include "pageselection.h"
#include "testpdf.h"
#include "tifftools.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <tiffio.h>

// Only the pages asked for are rendered, each under its own number in the document, by a renderer
// kept warm (as a page list) and by the script (range by range) alike; pages past a document's
// end are left out, and a document with none of them fails and the run goes on.
//
// Ghostscript is reached through a stand-in on PATH that notes each start: "warm" for the kept
// one, "script FIRST LAST" for the script's.
class TestPageSelection : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_in, m_log, m_edited;

    QStringList starts() const
    {
        QStringList lines = QString::fromLatin1(ReadBytes(m_log)).split(u'\n', Qt::SkipEmptyParts);
        lines.sort();
        return lines;
    }

    QString freshFolder(const QString &name) const { return FreshFolder(m_dir.path(), name); }

    struct Outcome
    {
        QStringList files;
        QMap<int, QString> statuses;
        QStringList starts;
        QString outputFolder;
    };

    Outcome convert(const QStringList &documents, const QString &pages, bool warm, bool multipage = false,
                    int renderers = 1)
    {
        QFile::remove(m_log);
        EngineRun r(freshFolder(QStringLiteral("temp")), warm ? QStringLiteral(QUORVANE_DIST_DIR) : m_edited);
        r.view.renderers = renderers;
        r.view.dontStopForFailures = true;
        r.view.jobs.entries = documents;
        r.view.outputFolder = freshFolder(QStringLiteral("out"));
        r.view.profile = ImageProfile{ImageProfile::Kind::Colour, 72};
        r.view.pages = *PageSelection::parse(pages);
        if (multipage)
            r.view.select(4);
        r.start();
        return {FilesIn(r.view.outputFolder), r.view.statuses, starts(), r.view.outputFolder};
    }

    // The page each file shows: DistinctPages fills page n (from 1) with red n - 1.
    static QList<int> pagesShown(const QString &file)
    {
        QList<int> shown;
        for (int i = 0; i < TiffPageCount(file); ++i)
            shown.append(int(TIFFGetR(ReadTiffPage(file, i).centrePixel)) + 1);
        return shown;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_log = m_dir.filePath(QStringLiteral("starts.log"));
        QVERIFY(PutGsOnPath(m_dir.filePath(QStringLiteral("bin")), m_log,
                            QStringLiteral("case \"$*\" in\n"
                                           "*QvRender*) echo warm >> \"$LOG\" ;;\n"
                                           "*) f=-; l=-\n"
                                           "   for a in \"$@\"; do case \"$a\" in -dFirstPage=*) f=${a#*=} ;; -dLastPage=*) l=${a#*=} ;; esac; done\n"
                                           "   echo \"script $f $l\" >> \"$LOG\" ;;\n"
                                           "esac")));

        m_in = freshFolder(QStringLiteral("in"));
        QVERIFY(WriteTestPdf(m_in + QStringLiteral("/twelve.pdf"), DistinctPages(12)));
        QVERIFY(QFile::copy(m_in + QStringLiteral("/twelve.pdf"), m_in + QStringLiteral("/again.pdf")));
        QVERIFY(WriteTestPdf(m_in + QStringLiteral("/three.pdf"), DistinctPages(3)));
        QVERIFY(WriteTestPdf(m_in + QStringLiteral("/locked.pdf"), DistinctPages(3), QStringLiteral("secret")));

        // The shipped script with a line added at the site: never kept warm.
        m_edited = m_dir.filePath(QStringLiteral("edited"));
        QVERIFY(QDir().mkpath(m_edited + QStringLiteral("/ps")));
        QVERIFY(WriteBytes(m_edited + QStringLiteral("/ps/pdf2tiff2.sh"),
                           ReadBytes(QStringLiteral(QUORVANE_DIST_DIR "/ps/pdf2tiff2.sh")) + "# edited here\n"));
    }

    void readsWhatPeopleWrite_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("read"); // as text() gives it back; empty: refused
        QTest::newRow("nothing") << "" << "All";
        QTest::newRow("all, any case") << " ALL " << "All";
        QTest::newRow("pages and ranges, spaced") << " 1-3, 7 ,10-" << "1-3,7,10-";
        QTest::newRow("out of order") << "7,1-3" << "1-3,7";
        QTest::newRow("overlapping") << "1-3,2-5" << "1-5";
        QTest::newRow("touching") << "1-3,4" << "1-4";
        QTest::newRow("an open end swallows what follows") << "5-,2-6,9" << "2-";
        QTest::newRow("from the start") << "-3" << "1-3";
        QTest::newRow("one page as a range") << "3-3" << "3";
        QTest::newRow("every page said another way") << "1-" << "All";
        QTest::newRow("page 0") << "0" << "";
        QTest::newRow("backwards") << "5-3" << "";
        QTest::newRow("a word") << "first" << "";
        QTest::newRow("an empty item") << "1,,2" << "";
        QTest::newRow("a dash alone") << "-" << "";
        QTest::newRow("two dashes") << "1-2-3" << "";
        QTest::newRow("beyond any document") << "99999999" << "";
        QTest::newRow("a sign") << "+3" << "";
    }
    void readsWhatPeopleWrite()
    {
        QFETCH(QString, text);
        QFETCH(QString, read);
        QString why;
        const std::optional<PageSelection> selection = PageSelection::parse(text, &why);
        QCOMPARE(selection ? selection->text() : QString(), read);
        QCOMPARE(why.isEmpty(), !read.isEmpty());
        if (selection)
            QCOMPARE(PageSelection::parse(selection->text()), selection);
    }

    void heldAgainstADocumentsLength_data()
    {
        QTest::addColumn<QString>("selection");
        QTest::addColumn<int>("pageCount");
        QTest::addColumn<QString>("within");
        QTest::newRow("inside") << "1-3,7,10-" << 12 << "1-3,7,10-12";
        QTest::newRow("past the end") << "1-3,7,10-" << 8 << "1-3,7";
        QTest::newRow("a range across the end") << "2-20" << 5 << "2-5";
        QTest::newRow("all past the end") << "10-" << 5 << "";
        QTest::newRow("length unknown: as asked") << "2-" << 0 << "2-";
        QTest::newRow("every page") << "All" << 4 << "1-4";
    }
    void heldAgainstADocumentsLength()
    {
        QFETCH(QString, selection);
        QFETCH(int, pageCount);
        QFETCH(QString, within);
        QCOMPARE(PageRangesText(PageSelection::parse(selection)->within(pageCount)), within);
    }

    // The files keep the document's numbers and show those pages; a multipage file holds them in
    // order. Two documents with two renderers: the second is rendered ahead of its turn.
    void onlyThePagesAskedForUnderTheirOwnNumbers_data()
    {
        QTest::addColumn<bool>("warm");
        QTest::addColumn<bool>("multipage");
        QTest::addColumn<int>("renderers");
        QTest::addColumn<QStringList>("expectedStarts");
        const QStringList ranges{"script 10 12", "script 2 3", "script 7 7"};
        QTest::newRow("kept warm, page files") << true << false << 1 << QStringList{"warm"};
        QTest::newRow("kept warm, multipage, two renderers") << true << true << 2 << QStringList{"warm", "warm"};
        QTest::newRow("script, page files") << false << false << 1 << ranges + ranges;
        QTest::newRow("script, multipage, two renderers") << false << true << 2 << ranges + ranges;
    }
    void onlyThePagesAskedForUnderTheirOwnNumbers()
    {
        QFETCH(bool, warm);
        QFETCH(bool, multipage);
        QFETCH(int, renderers);
        QFETCH(QStringList, expectedStarts);
        const Outcome o = convert({m_in + QStringLiteral("/twelve.pdf"), m_in + QStringLiteral("/again.pdf")},
                                  QStringLiteral("2-3,7,10-"), warm, multipage, renderers);
        QCOMPARE(o.statuses.value(1), QStringLiteral("Done, 6 pages"));
        QCOMPARE(o.statuses.value(2), QStringLiteral("Done, 6 pages"));
        QStringList sortedStarts = expectedStarts;
        sortedStarts.sort();
        QCOMPARE(o.starts, sortedStarts);
        const QList<int> asked{2, 3, 7, 10, 11, 12};
        for (const QString &name : {QStringLiteral("twelve"), QStringLiteral("again")}) {
            if (multipage) {
                QCOMPARE(pagesShown(o.outputFolder + u'/' + name + QStringLiteral(".tif")), asked);
                continue;
            }
            for (int page : asked) {
                const QString file = o.outputFolder + QStringLiteral("/%1-%2.tif").arg(name).arg(page, 3, 10, QChar(u'0'));
                QCOMPARE(pagesShown(file), QList<int>{page});
            }
        }
        QCOMPARE(o.files.size(), multipage ? 2 : 12);
    }

    // Pages past the end are no failure for those that exist; a document with none of them
    // fails in words that say why, and the next is converted.
    void pagesPastTheEnd_data()
    {
        QTest::addColumn<bool>("warm");
        QTest::newRow("kept warm") << true;
        QTest::newRow("script") << false;
    }
    void pagesPastTheEnd()
    {
        QFETCH(bool, warm);
        const Outcome o = convert({m_in + QStringLiteral("/three.pdf"), m_in + QStringLiteral("/twelve.pdf")},
                                  QStringLiteral("3,5-"), warm);
        QCOMPARE(o.statuses.value(1), QStringLiteral("Done, 1 page"));
        QCOMPARE(o.statuses.value(2), QStringLiteral("Done, 9 pages"));
        QCOMPARE(o.files.first(), QStringLiteral("three-003.tif"));
        QCOMPARE(o.files.size(), 1 + 9);

        const Outcome none = convert({m_in + QStringLiteral("/three.pdf"), m_in + QStringLiteral("/twelve.pdf")},
                                     QStringLiteral("4-"), warm);
        QCOMPARE(none.statuses.value(1), QStringLiteral("Failed: none of pages 4- is in it (3 pages)"));
        QCOMPARE(none.statuses.value(2), QStringLiteral("Done, 9 pages"));
        QVERIFY(!none.files.contains(QStringLiteral("three-004.tif")));
        QCOMPARE(none.files.size(), 9);
    }

    // A range that fails fails its document: the script is not run once more over every page.
    void aFailingRangeFailsTheDocument()
    {
        const Outcome o = convert({m_in + QStringLiteral("/locked.pdf")}, QStringLiteral("1,3"), false);
        QCOMPARE(o.statuses.value(1), QStringLiteral("Failed: password-protected PDF"));
        QCOMPARE(o.files, QStringList());
        QVERIFY2(!o.starts.contains(QStringLiteral("script - -")), qPrintable(o.starts.join(u',')));
    }
};

QTEST_MAIN(TestPageSelection)
#include "tst_pageselection.moc"
