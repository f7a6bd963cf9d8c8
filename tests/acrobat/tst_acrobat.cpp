#include "acrobatbackend.h"
#include "acrobatnote.h"
#include "acrobatpages.h"
#include "automation.h"
#include "conversionrun.h"
#include "enginecontext.h"
#include "runtimeerror.h"

#include "fakedialogs.h"
#include "fakeview.h"
#include "scriptedautomation.h"
#include "tifftools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <tiffio.h>

#include <stdexcept>

namespace {

const QString failure = QStringLiteral(
    "Unable to create PDF with Adobe Acrobat Pro. Do you have Adobe Acrobat Pro (pay version) installed?");
const QString note = QStringLiteral(
    "You must have Adobe Acrobat Pro installed to use the 'Adobe Acrobat Pro' feature. Adobe Acrobat Pro is a "
    "paid version and is different than Adobe Acrobat Reader, which is free.");

// A one-page 16 x 16 greyscale TIFF filled with one grey, as Acrobat's page files would be.
bool writeGreyTiff(const QString &path, int grey)
{
    TIFF *tif = TIFFOpen(QFile::encodeName(path).constData(), "w");
    if (!tif)
        return false;
    const int side = 16;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, side);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, side);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, side);
    QByteArray row(side, char(grey));
    bool ok = true;
    for (int y = 0; y < side && ok; ++y)
        ok = TIFFWriteScanline(tif, row.data(), y, 0) >= 0;
    TIFFClose(tif);
    return ok;
}

bool writeText(const QString &path, const QByteArray &text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Moves a file's modification time well into the past, so a rewrite shows even where the
// file system keeps coarse times.
void age(const QString &path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addDays(-3), QFileDevice::FileModificationTime));
}

PageFileSnapshot snapshot(const QStringList &names, int generation = 0)
{
    PageFileSnapshot files;
    const QDateTime base(QDate(2021, 8, 31), QTime(12, 0));
    for (const QString &name : names)
        files.insert(name, {base.addSecs(generation), 1000});
    return files;
}

PageFileSnapshot merged(PageFileSnapshot first, const PageFileSnapshot &second)
{
    first.insert(second);
    return first;
}

} // namespace

class TestAcrobat : public QObject
{
    Q_OBJECT

private slots:
    void callSequence_data();
    void callSequence();
    void everyDocumentStartsUnconverted();
    void withoutProviderEndsInFailure();
    void platformWithoutActiveXCannotCreate();

    void newPageFiles_data();
    void newPageFiles();
    void pagesWrittenAreThoseTheSaveLeft();
    void pagesWrittenEmptyWithoutBridge();

    void noteShowsItsMessage();
    void noteFailureIsReported();

    void runWithoutAcrobatReportsEveryDocument();
    void multipageJoinsAndRemovesExactlyAcrobatsPages_data();
    void multipageJoinsAndRemovesExactlyAcrobatsPages();
};

// What each branch calls, in order, what the user sees and whether the document counts.
void TestAcrobat::callSequence_data()
{
    QTest::addColumn<QStringList>("failing");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<bool>("hasBridge");
    QTest::addColumn<QStringList>("expectedLog");
    QTest::addColumn<bool>("showsFailure");
    QTest::addColumn<bool>("converted");

    const QString app = QStringLiteral("create AcroExch.app");
    const QString doc = QStringLiteral("create AcroExch.PDDoc");
    const QString open = QStringLiteral("AcroExch.PDDoc.Open(%1)").arg(QDir::toNativeSeparators("/in/report.pdf"));
    const QString bridge = QStringLiteral("AcroExch.PDDoc.GetJSObject()");
    const QString saveAs = QStringLiteral("JSObject.SaveAs(%1,com.adobe.acrobat.tiff)")
                               .arg(QDir::toNativeSeparators("/out/report.tif"));
    const QString close = QStringLiteral("AcroExch.PDDoc.Close()");
    const QString exit = QStringLiteral("AcroExch.app.Exit()");
    const QString releaseBridge = QStringLiteral("release JSObject");
    const QString releaseDoc = QStringLiteral("release AcroExch.PDDoc");
    const QString releaseApp = QStringLiteral("release AcroExch.app");

    QTest::newRow("saved") << QStringList() << true << true
                           << QStringList{app, doc, open, bridge, saveAs, close, exit, releaseBridge, releaseDoc,
                                          releaseApp}
                           << false << true;
    QTest::newRow("Open answers false") << QStringList() << false << true
                                        << QStringList{app, doc, open, exit, releaseDoc, releaseApp} << false
                                        << false;
    QTest::newRow("no script bridge") << QStringList() << true << false
                                      << QStringList{app, doc, open, bridge, close, exit, releaseDoc, releaseApp}
                                      << true << true;
    QTest::newRow("SaveAs fails") << QStringList{"JSObject.SaveAs"} << true << true
                                  << QStringList{app, doc, open, bridge, saveAs, releaseBridge, releaseDoc,
                                                 releaseApp}
                                  << true << false;
    QTest::newRow("SaveAs answers false") << QStringList{"answer false: JSObject.SaveAs"} << true << true
                                          << QStringList{app, doc, open, bridge, saveAs, releaseBridge, releaseDoc,
                                                         releaseApp}
                                          << true << false;
    QTest::newRow("Acrobat missing") << QStringList{"AcroExch.app"} << true << true << QStringList{app} << true
                                     << false;
    QTest::newRow("document object missing") << QStringList{"AcroExch.PDDoc"} << true << true
                                             << QStringList{app, doc, releaseApp} << true << false;
    QTest::newRow("Open fails") << QStringList{"AcroExch.PDDoc.Open"} << true << true
                                << QStringList{app, doc, open, releaseDoc, releaseApp} << true << false;
    QTest::newRow("GetJSObject fails") << QStringList{"AcroExch.PDDoc.GetJSObject"} << true << true
                                       << QStringList{app, doc, open, bridge, releaseDoc, releaseApp} << true
                                       << false;
    QTest::newRow("Close fails") << QStringList{"AcroExch.PDDoc.Close"} << true << true
                                 << QStringList{app, doc, open, bridge, saveAs, close, releaseBridge, releaseDoc,
                                                releaseApp}
                                 << true << false;
    // The document was already counted when Exit failed; the flag keeps that value.
    QTest::newRow("Exit fails") << QStringList{"AcroExch.app.Exit"} << true << true
                                << QStringList{app, doc, open, bridge, saveAs, close, exit, releaseBridge,
                                               releaseDoc, releaseApp}
                                << true << true;
}

void TestAcrobat::callSequence()
{
    QFETCH(QStringList, failing);
    QFETCH(bool, opens);
    QFETCH(bool, hasBridge);
    QFETCH(QStringList, expectedLog);
    QFETCH(bool, showsFailure);
    QFETCH(bool, converted);

    ScriptedAutomation acrobat;
    for (const QString &entry : failing) {
        if (entry.startsWith(QStringLiteral("answer false: ")))
            acrobat.answers.insert(entry.mid(14), false);
        else
            acrobat.failing.insert(entry);
    }
    acrobat.answers.insert(QStringLiteral("AcroExch.PDDoc.Open"), opens);
    if (!hasBridge)
        acrobat.answerNothing.insert(QStringLiteral("AcroExch.PDDoc.GetJSObject"));
    FakeDialogs dialogs;
    FakeView view;
    EngineContext context(dialogs, view, QString());
    context.automation = &acrobat;

    const DocumentResult result = PDF_To_TIFF_Acrobat(context, QStringLiteral("/in/report.pdf"), QStringLiteral("/out/report.tif"));

    QCOMPARE(acrobat.log, expectedLog);
    QCOMPARE(dialogs.shown, showsFailure ? QStringList{failure} : QStringList());
    QCOMPARE(result.converted, converted);
    QVERIFY(dialogs.reports.isEmpty());
}

// A document that does not open after one that converted is unconverted, with no page files.
void TestAcrobat::everyDocumentStartsUnconverted()
{
    ScriptedAutomation acrobat;
    FakeDialogs dialogs;
    FakeView view;
    EngineContext context(dialogs, view, QString());
    context.automation = &acrobat;
    QVERIFY(PDF_To_TIFF_Acrobat(context, QStringLiteral("/in/a.pdf"), QStringLiteral("/out/a.tif")).converted);

    acrobat.answers.insert(QStringLiteral("AcroExch.PDDoc.Open"), false);
    const DocumentResult second = PDF_To_TIFF_Acrobat(context, QStringLiteral("/in/b.pdf"), QStringLiteral("/out/b.tif"));
    QVERIFY(!second.converted);
    QVERIFY(second.pages.isEmpty());
    QVERIFY(dialogs.shown.isEmpty());
}

void TestAcrobat::withoutProviderEndsInFailure()
{
    FakeDialogs dialogs;
    FakeView view;
    EngineContext context(dialogs, view, QString());
    QVERIFY(!PDF_To_TIFF_Acrobat(context, QStringLiteral("/in/a.pdf"), QStringLiteral("/out/a.tif")).converted);
    QCOMPARE(dialogs.shown, QStringList{failure});
}

void TestAcrobat::platformWithoutActiveXCannotCreate()
{
#ifdef Q_OS_WIN
    // Windows reaches the real COM: an identifier nothing registers.
    for (const QString &progId : {QStringLiteral("Quorvane.NoSuchObject")}) {
#else
    for (const QString &progId : {QStringLiteral("AcroExch.app"), QStringLiteral("AcroExch.PDDoc")}) {
#endif
        try {
            DefaultAutomationProvider().create(progId);
            QFAIL("an object was created");
        } catch (const RuntimeError &error) {
            QCOMPARE(error.number(), 429);
            QCOMPARE(error.description(), QStringLiteral("ActiveX component can't create object"));
        }
    }
}

void TestAcrobat::newPageFiles_data()
{
    QTest::addColumn<PageFileSnapshot>("before");
    QTest::addColumn<PageFileSnapshot>("after");
    QTest::addColumn<int>("style");
    QTest::addColumn<QStringList>("expected");

    const int posix = int(PathStyle::Posix);
    const int windows = int(PathStyle::Windows);

    QTest::newRow("pages in numeric order")
        << PageFileSnapshot() << snapshot({"B_1.tif", "B_10.tif", "B_2.tif", "B_9.tif"}) << posix
        << QStringList{"B_1.tif", "B_2.tif", "B_9.tif", "B_10.tif"};
    QTest::newRow("one page is B.tif itself") << PageFileSnapshot() << snapshot({"B.tif"}) << posix
                                              << QStringList{"B.tif"};
    QTest::newRow("older files that stayed as they were")
        << snapshot({"B.tif", "B_1.tif", "B_7.tif"})
        << merged(snapshot({"B.tif", "B_7.tif"}), snapshot({"B_1.tif", "B_2.tif"}, 60)) << posix
        << QStringList{"B_1.tif", "B_2.tif"};
    QTest::newRow("a page rewritten with another size") << snapshot({"B_1.tif"})
                                                        << PageFileSnapshot{{"B_1.tif", {QDateTime(QDate(2021, 8, 31), QTime(12, 0)), 2000}}}
                                                        << posix << QStringList{"B_1.tif"};
    QTest::newRow("names that are no pages of B")
        << PageFileSnapshot()
        << snapshot({"B_notes.tif", "B_.tif", "B_1_1.tif", "Bx_1.tif", "B 1.tif", "B_-1.tif", "B_1.tiff",
                     "B_1.tif.tif", "xB_1.tif"})
        << posix << QStringList();
    QTest::newRow("another document's results stay out")
        << snapshot({"B_2023.tif", "B_2023_1.tif"}) << merged(snapshot({"B_2023.tif", "B_2023_1.tif"}), snapshot({"B_1.tif"}, 5))
        << posix << QStringList{"B_1.tif"};
    QTest::newRow("letter case counts on POSIX") << PageFileSnapshot() << snapshot({"b_1.tif", "B_2.TIF"}) << posix
                                                 << QStringList{"B_2.TIF"};
    QTest::newRow("letter case ignored on Windows") << PageFileSnapshot() << snapshot({"b_1.tif", "B_2.TIF"})
                                                    << windows << QStringList{"b_1.tif", "B_2.TIF"};
}

void TestAcrobat::newPageFiles()
{
    QFETCH(PageFileSnapshot, before);
    QFETCH(PageFileSnapshot, after);
    QFETCH(int, style);
    QFETCH(QStringList, expected);
    QCOMPARE(NewPageFiles(QStringLiteral("B"), before, after, PathStyle(style)), expected);
}

// Acrobat's save (played by the script) writes pages beside files that were there before: a
// user's own, an earlier run's pages and multipage file, and another document's result. Only
// what the save wrote or rewrote counts, in page order.
void TestAcrobat::pagesWrittenAreThoseTheSaveLeft()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Paths in the platform's own form, as the run hands them over.
    const QString out = QDir::toNativeSeparators(dir.path());
    for (const char *name : {"report_notes.tif", "report_7.tif", "report.tif", "report_2023.tif", "report_1.tif"}) {
        QVERIFY(writeText(out + u'/' + QLatin1String(name), "old"));
        age(out + u'/' + QLatin1String(name));
    }

    ScriptedAutomation acrobat;
    acrobat.actions.insert(QStringLiteral("JSObject.SaveAs"), [](const QVariantList &args) {
        const QString stem = args.value(0).toString().chopped(4);
        for (int page = 1; page <= 10; ++page)
            writeText(stem + QStringLiteral("_%1.tif").arg(page), "new");
    });
    FakeDialogs dialogs;
    FakeView view;
    EngineContext context(dialogs, view, QString());
    context.automation = &acrobat;

    const DocumentResult result =
        PDF_To_TIFF_Acrobat(context, QStringLiteral("/in/report.pdf"), out + QDir::separator() + QStringLiteral("report.tif"));

    QStringList expected;
    for (int page = 1; page <= 10; ++page)
        expected.append(out + QDir::separator() + QStringLiteral("report_%1.tif").arg(page));
    QCOMPARE(result.pages, expected);
    QVERIFY(result.converted);
    QVERIFY(dialogs.shown.isEmpty());
}

void TestAcrobat::pagesWrittenEmptyWithoutBridge()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(writeText(dir.filePath(QStringLiteral("report_1.tif")), "old"));
    ScriptedAutomation acrobat;
    acrobat.answerNothing.insert(QStringLiteral("AcroExch.PDDoc.GetJSObject"));
    FakeDialogs dialogs;
    FakeView view;
    EngineContext context(dialogs, view, QString());
    context.automation = &acrobat;

    const DocumentResult result = PDF_To_TIFF_Acrobat(context, QStringLiteral("/in/report.pdf"),
                                                      QDir::toNativeSeparators(dir.filePath(QStringLiteral("report.tif"))));

    QVERIFY(result.converted);
    QVERIFY(result.pages.isEmpty());
}

void TestAcrobat::noteShowsItsMessage()
{
    FakeDialogs dialogs;
    PushButton7_Click(dialogs);
    QCOMPARE(dialogs.shown, QStringList{note});
}

void TestAcrobat::noteFailureIsReported()
{
    FakeDialogs dialogs;
    dialogs.onMessage = [](const QString &) { throw RuntimeError(RuntimeError::PermissionDenied); };
    PushButton7_Click(dialogs);
    QCOMPARE(dialogs.reports.size(), 1);
    QVERIFY2(dialogs.reports.first().startsWith(
                 QStringLiteral("Permission denied\r\nin Plinthar2021/08/31.Form1.PushButton7_Click at line 100\r\r")),
             qPrintable(dialogs.reports.first()));
}

// Where there is no ActiveX, every document ends in the Acrobat failure and is reported by the
// run; the "?" note can be shown while the run waits on one of those messages.
void TestAcrobat::runWithoutAcrobatReportsEveryDocument()
{
    // On Windows the real COM answers: no Acrobat is registered where the tests run.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    FakeDialogs dialogs;
    FakeView view;
    view.select(1);
    view.outputFolder = QDir::toNativeSeparators(dir.path());
    const QStringList pdfs{QDir::toNativeSeparators(dir.filePath(QStringLiteral("a.pdf"))),
                           QDir::toNativeSeparators(dir.filePath(QStringLiteral("b c.pdf"))),
                           QDir::toNativeSeparators(dir.filePath(QStringLiteral("d.pdf")))};
    view.jobs.entries = pdfs;
    EngineContext context(dialogs, view, QString());
    context.setTempFolder(dir.path());
    context.automation = &DefaultAutomationProvider();
    ConversionRun run(context);

    int failuresSeen = 0;
    bool convertingDuringNote = false;
    dialogs.onMessage = [&](const QString &text) {
        if (text == failure && ++failuresSeen == 2) {
            convertingDuringNote = run.IsConverting();
            PushButton7_Click(dialogs);
        }
    };
    run.run(view.job(), view);

    const QString couldNot = QStringLiteral("Could not create TIFF on ");
    QCOMPARE(dialogs.shown, (QStringList{failure, couldNot + pdfs[0], failure, note, couldNot + pdfs[1], failure,
                                         couldNot + pdfs[2], QStringLiteral("Done.")}));
    QVERIFY(convertingDuringNote);
    QVERIFY(!run.IsConverting());
}

// With Option4 the pages Acrobat saved are joined into B.tif in page order and removed; the
// folder's other files that share the base name stay untouched. A one-page document's only page
// is B.tif itself, which must come out as that page.
void TestAcrobat::multipageJoinsAndRemovesExactlyAcrobatsPages_data()
{
    QTest::addColumn<QStringList>("suffixes"); // of the pages SaveAs writes, in page order
    QTest::newRow("three pages") << QStringList{"_1", "_2", "_3"};
    QTest::newRow("one page saved as B.tif") << QStringList{""};
}

void TestAcrobat::multipageJoinsAndRemovesExactlyAcrobatsPages()
{
    QFETCH(QStringList, suffixes);
    const QList<int> greys = QList<int>{40, 120, 220}.first(suffixes.size());

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString out = QDir::toNativeSeparators(dir.path() + QStringLiteral("/out"));
    QVERIFY(QDir().mkpath(out));
    const QStringList bystanders{QStringLiteral("report_notes.tif"), QStringLiteral("report_7.tif"),
                                 QStringLiteral("report_2023.tif")};
    QHash<QString, QByteArray> before;
    for (const QString &name : bystanders) {
        QVERIFY(writeGreyTiff(out + u'/' + name, 10));
        age(out + u'/' + name);
        before.insert(name, contents(out + u'/' + name));
    }

    ScriptedAutomation acrobat;
    QStringList saveAsArgs;
    acrobat.actions.insert(QStringLiteral("JSObject.SaveAs"), [&](const QVariantList &args) {
        saveAsArgs = {args.value(0).toString(), args.value(1).toString()};
        const QString stem = args.value(0).toString().chopped(4);
        for (int page = 0; page < suffixes.size(); ++page)
            writeGreyTiff(stem + suffixes[page] + QStringLiteral(".tif"), greys[page]);
    });
    FakeDialogs dialogs;
    FakeView view;
    view.select(1);
    view.select(4);
    view.outputFolder = out;
    view.jobs.entries = {QDir::toNativeSeparators(dir.filePath(QStringLiteral("report.pdf")))};
    EngineContext context(dialogs, view, QString());
    context.setTempFolder(dir.path());
    context.automation = &acrobat;
    ConversionRun run(context);

    run.run(view.job(), view);

    QCOMPARE(dialogs.shown, QStringList{QStringLiteral("Done.")});
    const QString result = out + QDir::separator() + QStringLiteral("report.tif");
    QCOMPARE(saveAsArgs, (QStringList{result, QStringLiteral("com.adobe.acrobat.tiff")}));
    QCOMPARE(TiffPageCount(result), int(greys.size()));
    QList<int> resultGreys;
    for (int page = 0; page < greys.size(); ++page)
        resultGreys.append(int(TIFFGetR(ReadTiffPage(result, page).centrePixel)));
    QCOMPARE(resultGreys, greys);

    QStringList expectedLeft = bystanders;
    expectedLeft.append(QStringLiteral("report.tif"));
    expectedLeft.sort();
    QCOMPARE(QDir(out).entryList(QDir::Files, QDir::Name), expectedLeft);
    for (const QString &name : bystanders)
        QCOMPARE(contents(out + u'/' + name), before.value(name));
}

QTEST_GUILESS_MAIN(TestAcrobat)
#include "tst_acrobat.moc"
