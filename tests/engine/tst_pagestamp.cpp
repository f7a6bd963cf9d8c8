#include "enginerun.h"
#include "testpdf.h"
#include "stagingarea.h"
#include "stampreader.h"
#include "tifftools.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// A production's stamp is drawn into every page as Ghostscript renders it: the page's content
// scaled to leave a band free, the number (and the stamp's text) in the band's corner, each page
// numbered on from its document's first number, by every renderer. Read back from the TIFFs with
// libtiff and OCR.
class TestPageStamp : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_tesseract, m_edited;

    // A page's pixels, black or not.
    struct Page
    {
        int width = 0, height = 0;
        QList<quint32> pixels;
        bool black(int x, int y) const { return (pixels[qsizetype(y) * width + x] & 0xff) < 128; }
        // Whether any pixel of the rows [top, bottom) and columns [left, right) is black.
        bool anyBlack(int left, int top, int right, int bottom) const
        {
            for (int y = top; y < bottom; ++y)
                for (int x = left; x < right; ++x)
                    if (black(x, y))
                        return true;
            return false;
        }
    };

    static Page readPage(const QString &path)
    {
        const TiffPage info = ReadTiffPage(path);
        return {info.size.width(), info.size.height(),
                ReadTiffPixels(path, 0, QRect(QPoint(0, 0), info.size))};
    }

    // The band's rows: the 5% of the page the content leaves free, at the top or the bottom.
    static std::pair<int, int> bandRows(const Page &page, bool top)
    {
        const int band = page.height * 5 / 100;
        return top ? std::pair{0, band} : std::pair{page.height - band, page.height};
    }

    // What the stamp's corner of a page reads.
    QString readCorner(const Page &page, PageStamp::Corner corner) const
    {
        return ReadStampCorner(page.width, page.height, page.pixels, corner, m_dir.path());
    }

    QString freshFolder(const QString &name) const
    {
        const QString folder = m_dir.filePath(name);
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        return folder;
    }

    static QList<TestPage> BlackPages(int count, bool landscape)
    {
        return QList<TestPage>(count, TestPage{landscape ? QSize(792, 612) : QSize(612, 792), 0, -1, {}});
    }

    struct Run
    {
        QString out;
        QMap<int, QString> statuses;
        QStringList events;
        QMap<int, DocumentFailure> failures;
        QStringList stagingLeft;
    };

    // Converts the documents, stamped, into a fresh output folder.
    Run convert(const QStringList &documents, const NumberedStamp &stamp, const ImageProfile &profile = {},
                int renderers = 1, const QString &programFolder = QStringLiteral(QUORVANE_DIST_DIR),
                const PageSelection &pages = {}, const std::function<void(FakeView &)> &prepare = {})
    {
        const QString temp = freshFolder(QStringLiteral("temp"));
        EngineRun r(temp, programFolder);
        r.view.renderers = renderers;
        r.view.dontStopForFailures = true;
        r.view.jobs.entries = documents;
        r.view.outputFolder = freshFolder(QStringLiteral("out"));
        r.view.profile = profile;
        r.view.pages = pages;
        r.view.stamp = stamp;
        if (prepare)
            prepare(r.view);
        r.start();
        QStringList left;
        for (const QString &run : QDir(r.context.staging().privateFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            left += QDir(r.context.staging().privateFolder() + u'/' + run).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        return {r.view.outputFolder, r.view.statuses, r.view.events, r.view.failures, left};
    }

    static NumberedStamp Stamp(const QString &text, PageStamp::Corner corner, std::function<std::optional<qint64>(int)> first)
    {
        NumberedStamp stamp;
        stamp.prefix = QStringLiteral("ABC");
        stamp.digits = 9;
        stamp.text = text;
        stamp.corner = corner;
        stamp.firstNumber = std::move(first);
        return stamp;
    }

    // What the corner of a stamped page must read: the text and the number, in the order drawn.
    static QString Expected(const PageStamp &stamp, qint64 number) { return ExpectedStampReading(stamp, number); }

    static ImageProfile Profile(ImageProfile::Kind kind)
    {
        ImageProfile profile;
        profile.kind = kind;
        return profile;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Installed by scripts/setup: its absence is a fault of this machine, not a reason to skip.
        m_tesseract = QStandardPaths::findExecutable(QStringLiteral("tesseract"));
        QVERIFY2(!m_tesseract.isEmpty(), "tesseract is missing: run scripts/setup");
        // The shipped script with a line added at the site: always run as the script.
        m_edited = m_dir.filePath(QStringLiteral("edited"));
        QVERIFY(QDir().mkpath(m_edited + QStringLiteral("/ps")));
        QVERIFY(WriteBytes(m_edited + QStringLiteral("/ps/pdf2tiff2.sh"),
                           ReadBytes(QStringLiteral(QUORVANE_DIST_DIR "/ps/pdf2tiff2.sh")) + "# edited here\n"));
    }

    // Each page, filled black, comes out its own size with its content scaled into the rest of
    // it: the band and the side margins left white but for the stamp, which sits in the corner
    // asked for and reads as the page's number (and the text).
    void stampsEachPageInItsCorner_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("landscape");
        QTest::addColumn<int>("corner");
        QTest::addColumn<QString>("text");
        using K = ImageProfile::Kind;
        using C = PageStamp::Corner;
        QTest::newRow("black and white, portrait, bottom right") << int(K::BlackAndWhite) << false << int(C::BottomRight) << "CONFIDENTIAL";
        QTest::newRow("black and white, landscape, top left") << int(K::BlackAndWhite) << true << int(C::TopLeft) << "";
        QTest::newRow("black and white, landscape, bottom left") << int(K::BlackAndWhite) << true << int(C::BottomLeft) << "PRIVILEGED";
        QTest::newRow("colour, portrait, top right") << int(K::Colour) << false << int(C::TopRight) << "ATTORNEYS EYES ONLY";
        QTest::newRow("colour, landscape, bottom right") << int(K::Colour) << true << int(C::BottomRight) << "";
        // Drawn as it stands: nothing of it is read as PostScript.
        QTest::newRow("text that is PostScript") << int(K::BlackAndWhite) << false << int(C::BottomLeft)
                                                 << ") show quit (Hostile";
    }

    void stampsEachPageInItsCorner()
    {
        QFETCH(int, kind);
        QFETCH(bool, landscape);
        QFETCH(int, corner);
        QFETCH(QString, text);
        const QString pdf = m_dir.filePath(QStringLiteral("black.pdf"));
        QVERIFY(WriteTestPdf(pdf, BlackPages(2, landscape)));
        const NumberedStamp stamp = Stamp(text, PageStamp::Corner(corner), [](int) { return 41; });
        const Run run = convert({pdf}, stamp, Profile(ImageProfile::Kind(kind)));
        QCOMPARE(run.statuses.value(1), QStringLiteral("Done, 2 pages"));

        const bool top = corner == int(PageStamp::Corner::TopLeft) || corner == int(PageStamp::Corner::TopRight);
        const bool right = corner == int(PageStamp::Corner::TopRight) || corner == int(PageStamp::Corner::BottomRight);
        for (int p = 1; p <= 2; ++p) {
            const Page page = readPage(run.out + QStringLiteral("/black-00%1.tif").arg(p));
            QCOMPARE(QSize(page.width, page.height), landscape ? QSize(3300, 2550) : QSize(2550, 3300));
            const auto [bandTop, bandBottom] = bandRows(page, top);
            const int band = bandBottom - bandTop;
            const int side = page.width * 25 / 1000; // each side margin: the content keeps 95% of the width
            // The content, scaled: black up to the band and between the margins, white beyond.
            const int midX = page.width / 2, midY = page.height / 2;
            const int contentEdge = top ? bandBottom + 4 : bandTop - 5;
            QVERIFY(page.black(midX, contentEdge));
            QVERIFY(page.black(side + 4, midY));
            QVERIFY(page.black(page.width - side - 5, midY));
            QVERIFY(!page.anyBlack(0, midY, side - 4, midY + 1));
            QVERIFY(!page.anyBlack(page.width - side + 4, midY, page.width, midY + 1));
            // The band: white along both of its edges, the stamp in between on its corner's side only.
            QVERIFY(!page.anyBlack(0, bandTop, page.width, bandTop + band / 4));
            QVERIFY(!page.anyBlack(0, bandBottom - band / 4, page.width, bandBottom));
            QVERIFY(page.anyBlack(right ? midX : 0, bandTop, right ? page.width : midX, bandBottom));
            QVERIFY(!page.anyBlack(right ? 0 : midX, bandTop, right ? midX : page.width, bandBottom));
            QCOMPARE(readCorner(page, stamp.corner), Expected(stamp, 40 + p));
        }
    }

    // Every renderer numbers each page on from its document's first number: the script, the
    // kept-warm renderer, a long document shared out in ranges, a selection of pages (page 3
    // is its document's third number whatever was rendered before it); and the documents of a
    // batch count on from each other.
    void numbersEveryPageOnFromItsDocument_data()
    {
        QTest::addColumn<bool>("shippedScript");
        QTest::addColumn<int>("renderers");
        QTest::addColumn<int>("pageCount");
        QTest::addColumn<QString>("selection");
        QTest::addColumn<QList<int>>("pagesRead");
        QTest::newRow("script") << false << 1 << 3 << "" << QList<int>{1, 2, 3};
        QTest::newRow("kept warm") << true << 1 << 3 << "" << QList<int>{1, 2, 3};
        QTest::newRow("ranges of a long document") << true << 2 << 18 << "" << QList<int>{1, 9, 10, 18};
        QTest::newRow("selection, kept warm") << true << 1 << 6 << "3-4,6" << QList<int>{3, 4, 6};
        QTest::newRow("selection, script") << false << 1 << 6 << "2,5-" << QList<int>{2, 5, 6};
    }

    void numbersEveryPageOnFromItsDocument()
    {
        QFETCH(bool, shippedScript);
        QFETCH(int, renderers);
        QFETCH(int, pageCount);
        QFETCH(QString, selection);
        QFETCH(QList<int>, pagesRead);
        const QString first = m_dir.filePath(QStringLiteral("first.pdf"));
        const QString second = m_dir.filePath(QStringLiteral("second.pdf"));
        QVERIFY(WriteTestPdf(first, BlackPages(pageCount, false)));
        QVERIFY(WriteTestPdf(second, BlackPages(pageCount, true)));
        // The second document counts on after all of the first's pages (a selection still counts them).
        const qint64 secondFirst = 1000 + pageCount;
        const NumberedStamp stamp = Stamp({}, PageStamp::Corner::BottomRight,
                                      [=](int document) { return document == 1 ? 1000 : secondFirst; });
        const std::optional<PageSelection> pages = PageSelection::parse(selection);
        QVERIFY(pages);
        const Run run = convert({first, second}, stamp, Profile(ImageProfile::Kind::BlackAndWhite), renderers,
                                shippedScript ? QStringLiteral(QUORVANE_DIST_DIR) : m_edited, *pages);
        QVERIFY2(run.failures.isEmpty(), qPrintable(run.events.join(u'\n')));
        for (int p : pagesRead) {
            const QString name = run.out + QStringLiteral("/second-%1.tif").arg(p, 3, 10, QChar(u'0'));
            QCOMPARE(readCorner(readPage(name), stamp.corner), Expected(stamp, secondFirst + p - 1));
        }
        const QString last = run.out + QStringLiteral("/first-%1.tif").arg(pagesRead.last(), 3, 10, QChar(u'0'));
        QCOMPARE(readCorner(readPage(last), stamp.corner), Expected(stamp, 1000 + pagesRead.last() - 1));
    }

    // A document that opens only with its password is stamped when rendered with it.
    void stampsADocumentOpenedWithItsPassword()
    {
        const QString pdf = m_dir.filePath(QStringLiteral("locked.pdf"));
        QVERIFY(WriteLockedPdf(pdf, BlackPages(2, false), "secret"));
        EngineRun r(freshFolder(QStringLiteral("temp")));
        r.view.renderers = 1;
        r.view.jobs.entries = {pdf};
        r.view.outputFolder = freshFolder(QStringLiteral("out"));
        r.view.profile = Profile(ImageProfile::Kind::BlackAndWhite);
        r.view.stamp = Stamp(QStringLiteral("SEALED"), PageStamp::Corner::TopRight, [](int) { return 7; });
        r.dialogs.passwordAnswers = {QStringLiteral("secret")};
        r.start();
        QCOMPARE(r.view.statuses.value(1), QStringLiteral("Done, 2 pages"));
        QCOMPARE(readCorner(readPage(r.view.outputFolder + QStringLiteral("/locked-002.tif")), r.view.stamp.corner),
                 Expected(r.view.stamp, 8));
    }

    // A document whose first number is not known yet is not begun ahead of its turn; in its turn
    // it gets its number.
    void waitsForItsNumberBeforeStarting_data()
    {
        QTest::addColumn<bool>("shippedScript");
        QTest::newRow("kept warm") << true;
        QTest::newRow("script") << false;
    }

    void waitsForItsNumberBeforeStarting()
    {
        QFETCH(bool, shippedScript);
        const QString first = m_dir.filePath(QStringLiteral("first.pdf"));
        const QString second = m_dir.filePath(QStringLiteral("second.pdf"));
        QVERIFY(WriteTestPdf(first, BlackPages(3, false)));
        QVERIFY(WriteTestPdf(second, BlackPages(2, false)));
        FakeView *view = nullptr;
        int askedEarly = 0;
        const NumberedStamp stamp = Stamp({}, PageStamp::Corner::BottomRight, [&](int document) -> std::optional<qint64> {
            if (document == 1)
                return 1;
            if (!view->events.contains(QStringLiteral("1 converted 3"))) {
                ++askedEarly;
                return std::nullopt;
            }
            return 4;
        });
        const Run run = convert({first, second}, stamp, Profile(ImageProfile::Kind::BlackAndWhite), 2,
                                shippedScript ? QStringLiteral(QUORVANE_DIST_DIR) : m_edited, {},
                                [&](FakeView &v) { view = &v; });
        QVERIFY(askedEarly > 0); // it was considered ahead of its turn
        QVERIFY2(run.events.indexOf(QStringLiteral("2 converting")) > run.events.indexOf(QStringLiteral("1 converted 3")),
                 qPrintable(run.events.join(u'\n')));
        QCOMPARE(run.statuses.value(2), QStringLiteral("Done, 2 pages"));
        QCOMPARE(readCorner(readPage(run.out + QStringLiteral("/second-001.tif")), stamp.corner), Expected(stamp, 4));
        QCOMPARE(readCorner(readPage(run.out + QStringLiteral("/second-002.tif")), stamp.corner), Expected(stamp, 5));
    }

    // A document begun ahead under a number that, in its turn, is no longer its own is rendered
    // again under the right one: none of the pages stamped with the old number remains.
    void rendersAgainWhenItsNumberChanged_data()
    {
        QTest::addColumn<bool>("shippedScript");
        QTest::newRow("kept warm") << true;
        QTest::newRow("script") << false;
    }

    void rendersAgainWhenItsNumberChanged()
    {
        QFETCH(bool, shippedScript);
        const QString first = m_dir.filePath(QStringLiteral("first.pdf"));
        const QString second = m_dir.filePath(QStringLiteral("second.pdf"));
        QVERIFY(WriteTestPdf(first, BlackPages(3, false)));
        QVERIFY(WriteTestPdf(second, BlackPages(2, false)));
        FakeView *view = nullptr;
        bool answeredEarly = false;
        // Before the first document is done it guesses 100 for the second; then it knows 4.
        const NumberedStamp stamp = Stamp({}, PageStamp::Corner::BottomLeft, [&](int document) -> std::optional<qint64> {
            if (document == 1)
                return 1;
            if (!view->events.contains(QStringLiteral("1 converted 3"))) {
                answeredEarly = true;
                return 100;
            }
            return 4;
        });
        const Run run = convert({first, second}, stamp, Profile(ImageProfile::Kind::BlackAndWhite), 2,
                                shippedScript ? QStringLiteral(QUORVANE_DIST_DIR) : m_edited, {},
                                [&](FakeView &v) { view = &v; });
        QVERIFY(answeredEarly);
        // Begun ahead, under the guess.
        QVERIFY2(run.events.indexOf(QStringLiteral("2 converting")) < run.events.indexOf(QStringLiteral("1 converted 3")),
                 qPrintable(run.events.join(u'\n')));
        QCOMPARE(run.statuses.value(2), QStringLiteral("Done, 2 pages"));
        QCOMPARE(FilesIn(run.out), (QStringList{"first-001.tif", "first-002.tif", "first-003.tif", "second-001.tif",
                                                "second-002.tif"}));
        QCOMPARE(readCorner(readPage(run.out + QStringLiteral("/second-001.tif")), stamp.corner), Expected(stamp, 4));
        QCOMPARE(readCorner(readPage(run.out + QStringLiteral("/second-002.tif")), stamp.corner), Expected(stamp, 5));
        QCOMPARE(run.stagingLeft, QStringList());
    }

    // A stamp that cannot be drawn as it stands fails its documents: no page goes out unstamped
    // or stamped with something else. Printable Latin-1 is drawn.
    void refusesAStampItCannotDraw_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("digits");
        QTest::addColumn<bool>("hasNumber");
        QTest::addColumn<bool>("drawn");
        QTest::newRow("Latin-1 text") << "ABC" << QStringLiteral("Caf\u00e9 \u00a7 \u00ff") << 9 << true << true;
        QTest::newRow("a line break in the text") << "ABC" << "one\ntwo" << 9 << true << false;
        QTest::newRow("beyond Latin-1") << "ABC" << QStringLiteral("\u0100") << 9 << true << false;
        QTest::newRow("a control character") << "ABC" << QStringLiteral("\u0085") << 9 << true << false;
        QTest::newRow("text too long") << "ABC" << QString(PageStamp::MaxTextLength + 1, u'x') << 9 << true << false;
        QTest::newRow("PostScript in the prefix") << "A)(B" << "" << 9 << true << false;
        QTest::newRow("a space in the prefix") << "A B" << "" << 9 << true << false;
        QTest::newRow("no digits") << "ABC" << "" << 0 << true << false;
        QTest::newRow("no number in its turn") << "ABC" << "" << 9 << false << false;
    }

    void refusesAStampItCannotDraw()
    {
        QFETCH(QString, prefix);
        QFETCH(QString, text);
        QFETCH(int, digits);
        QFETCH(bool, hasNumber);
        QFETCH(bool, drawn);
        const QString pdf = m_dir.filePath(QStringLiteral("one.pdf"));
        QVERIFY(WriteTestPdf(pdf, BlackPages(1, false)));
        NumberedStamp stamp = Stamp(text, PageStamp::Corner::BottomRight, [hasNumber](int) -> std::optional<qint64> {
            return hasNumber ? std::optional<qint64>(1) : std::nullopt;
        });
        stamp.prefix = prefix;
        stamp.digits = digits;
        QCOMPARE(stamp.isValid(), drawn || !hasNumber);
        for (bool warm : {true, false}) {
            const Run run = convert({pdf}, stamp, Profile(ImageProfile::Kind::BlackAndWhite), 1,
                                    warm ? QStringLiteral(QUORVANE_DIST_DIR) : m_edited);
            if (drawn) {
                QCOMPARE(run.statuses.value(1), QStringLiteral("Done, 1 page"));
                const Page page = readPage(run.out + QStringLiteral("/one-001.tif"));
                const auto [bandTop, bandBottom] = bandRows(page, false);
                QVERIFY(page.anyBlack(page.width / 2, bandTop, page.width, bandBottom));
            } else {
                QCOMPARE(run.failures.value(1).reason, DocumentFailure::Reason::StampRefused);
                QCOMPARE(FilesIn(run.out), QStringList());
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestPageStamp)
#include "tst_pagestamp.moc"
