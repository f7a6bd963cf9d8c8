// Real pages on Windows: the engine, the shipped pdf2tiff2.bat and the Ghostscript laid into the
// program's ps\ folder, on PDFs made at build time. Every page must equal, pixel for pixel, the page
// Linux Ghostscript made of the same PDF through the Linux script (see realpages.sh).
#include "enginerun.h"
#include "imageprofile.h"
#include "scriptarguments.h"
#include "stampprogram.h"
#include "tifftools.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The build's folders with their drive: cmd takes a path without one on the current drive, which
// for the script is that of its staging folder.
const QString RealPages = QFileInfo(QStringLiteral(REAL_PAGES_DIR)).absoluteFilePath();
const QString Program = QDir::toNativeSeparators(QFileInfo(QStringLiteral(QUORVANE_BIN_DIR)).absoluteFilePath());

// How the page at `index` differs from Linux Ghostscript's page; empty when it does not.
QString Difference(const QString &file, int index, const QString &reference)
{
    const TiffPage got = ReadTiffPage(file, index);
    const TiffPage want = ReadTiffPage(reference);
    if (want.size.isEmpty())
        return QStringLiteral("no Linux page ") + reference;
    if (got.size != want.size)
        return QStringLiteral("%1x%2 pixels, Linux %3x%4")
            .arg(got.size.width()).arg(got.size.height()).arg(want.size.width()).arg(want.size.height());
    if (got.bitsPerSample != want.bitsPerSample || got.samplesPerPixel != want.samplesPerPixel
        || got.photometric != want.photometric || got.compression != want.compression)
        return QStringLiteral("%1 bits x %2, photometric %3, compression %4; Linux %5 x %6, %7, %8")
            .arg(got.bitsPerSample).arg(got.samplesPerPixel).arg(got.photometric).arg(got.compression)
            .arg(want.bitsPerSample).arg(want.samplesPerPixel).arg(want.photometric).arg(want.compression);
    if (got.xResolution != want.xResolution || got.yResolution != want.yResolution)
        return QStringLiteral("%1x%2 dpi, Linux %3x%4")
            .arg(got.xResolution).arg(got.yResolution).arg(want.xResolution).arg(want.yResolution);
    const QRect all(QPoint(0, 0), want.size);
    const QList<quint32> pixels = ReadTiffPixels(file, index, all);
    const QList<quint32> theirs = ReadTiffPixels(reference, 0, all);
    if (pixels.size() != theirs.size())
        return QStringLiteral("pixels unreadable");
    qsizetype differing = 0;
    for (qsizetype i = 0; i < pixels.size(); ++i)
        differing += pixels[i] != theirs[i];
    return differing ? QStringLiteral("%1 of %2 pixels differ").arg(differing).arg(pixels.size()) : QString();
}

QString LinuxPage(const QString &profile, const QString &document, int page)
{
    return RealPages + QStringLiteral("/%1/%2-%3.tif").arg(profile, document).arg(page, 3, 10, QLatin1Char('0'));
}

} // namespace

class TestWindowsGs : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_temp;
    int m_folders = 0;

    // A fresh output folder of a name cmd would read as syntax.
    QString newOutputFolder()
    {
        const QString out = m_dir.filePath(QStringLiteral("Out & (%1)").arg(++m_folders));
        return QDir().mkpath(out) ? out : QString();
    }

    QString fixture(const QString &name) const { return QDir::toNativeSeparators(RealPages + u'/' + name); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Ghostscript takes its temporary folder from TEMP, here outside the ANSI code page.
        m_temp = m_dir.filePath(QStringLiteral("Temp \u0394\u03b5\u03bb\u03c4\u03b1"));
        QVERIFY(QDir().mkpath(m_temp));
        QVERIFY2(Program.at(1) == u':', qPrintable(Program));
        QVERIFY2(QFile::exists(Program + QStringLiteral("\\ps\\gswin64c.exe")), "no Ghostscript in the program's ps");
    }

    void pagesEqualLinuxPages_data()
    {
        QTest::addColumn<ImageProfile::Kind>("kind");
        QTest::addColumn<bool>("multipage");
        for (ImageProfile::Kind kind : ImageProfile::kinds())
            QTest::addRow("%s, page files", qPrintable(ImageProfile::key(kind))) << kind << false;
        QTest::newRow("colour, multipage") << ImageProfile::Kind::Colour << true;
        QTest::newRow("black-and-white, multipage") << ImageProfile::Kind::BlackAndWhite << true;
    }
    void pagesEqualLinuxPages()
    {
        QFETCH(ImageProfile::Kind, kind);
        QFETCH(bool, multipage);
        const QString profile = ImageProfile::key(kind);
        // The Linux pages were made with what the engine gives the script for this profile.
        QCOMPARE(QString::fromUtf8(ReadBytes(RealPages + u'/' + profile + QStringLiteral("/arguments.txt"))).trimmed(),
                 ImageProfile{kind}.scriptArguments().join(u' '));
        const QString out = newOutputFolder();
        QVERIFY(!out.isEmpty());

        EngineRun r(m_temp, Program);
        r.view.jobs.entries = {fixture(QStringLiteral("pages.pdf"))};
        r.view.outputFolder = QDir::toNativeSeparators(out);
        r.view.profile.kind = kind;
        if (multipage)
            r.view.select(4);
        r.start();

        QCOMPARE(r.dialogs.shown.join(u'|'), QStringLiteral("Done."));
        QCOMPARE(r.view.statuses.value(1), QStringLiteral("Done, 3 pages"));
        if (multipage) {
            QCOMPARE(FilesIn(out), QStringList{QStringLiteral("pages.tif")});
            QCOMPARE(TiffPageCount(out + QStringLiteral("/pages.tif")), 3);
            for (int page = 1; page <= 3; ++page)
                QCOMPARE(Difference(out + QStringLiteral("/pages.tif"), page - 1, LinuxPage(profile, QStringLiteral("pages"), page)),
                         QString());
        } else {
            QCOMPARE(FilesIn(out), (QStringList{QStringLiteral("pages-001.tif"), QStringLiteral("pages-002.tif"),
                                                QStringLiteral("pages-003.tif")}));
            for (int page = 1; page <= 3; ++page)
                QCOMPARE(Difference(out + QStringLiteral("/pages-%1.tif").arg(page, 3, 10, QLatin1Char('0')), 0,
                                    LinuxPage(profile, QStringLiteral("pages"), page)),
                         QString());
        }
    }

    // A production's pages are stamped as Linux stamps them: the same program, run by Ghostscript
    // for Windows after the black and white threshold.
    void stampedPagesEqualLinuxPages()
    {
        NumberedStamp stamp;
        stamp.prefix = QStringLiteral("ABC");
        stamp.text = QStringLiteral("Caf\u00e9 CONFIDENTIAL");
        stamp.corner = PageStamp::Corner::BottomRight;
        stamp.firstNumber = [](int) { return 1; };
        const QString folder = QStringLiteral("black-and-white-stamped");
        // The Linux pages were made with what the engine writes and gives the script for this stamp.
        QCOMPARE(ReadBytes(RealPages + u'/' + folder + QStringLiteral("/stamp.ps")), StampProgram(stamp, 1));
        const ImageProfile profile{ImageProfile::Kind::BlackAndWhite};
        QCOMPARE(QString::fromUtf8(ReadBytes(RealPages + u'/' + folder + QStringLiteral("/arguments.txt"))).trimmed(),
                 ScriptArguments(profile, QStringLiteral("-"), QStringLiteral("-"), false, true).join(u' '));
        const QString out = newOutputFolder();
        QVERIFY(!out.isEmpty());

        EngineRun r(m_temp, Program);
        r.view.jobs.entries = {fixture(QStringLiteral("pages.pdf"))};
        r.view.outputFolder = QDir::toNativeSeparators(out);
        r.view.profile = profile;
        r.view.stamp = stamp;
        r.start();

        QCOMPARE(r.view.statuses.value(1), QStringLiteral("Done, 3 pages"));
        for (int page = 1; page <= 3; ++page)
            QCOMPARE(Difference(out + QStringLiteral("/pages-%1.tif").arg(page, 3, 10, QLatin1Char('0')), 0,
                                LinuxPage(folder, QStringLiteral("pages"), page)),
                     QString());
    }

    // With a renderer to spare, a long document is rendered in ranges, each through the script's
    // page range arguments; the pages come out whole and in order.
    void aLongDocumentInRangesEqualsLinux()
    {
        const QString out = newOutputFolder();
        QVERIFY(!out.isEmpty());
        EngineRun r(m_temp, Program);
        r.view.renderers = 2;
        r.view.jobs.entries = {fixture(QStringLiteral("long.pdf"))};
        r.view.outputFolder = QDir::toNativeSeparators(out);
        r.start();

        QCOMPARE(r.dialogs.shown.join(u'|'), QStringLiteral("Done."));
        QCOMPARE(r.view.statuses.value(1), QStringLiteral("Done, 16 pages"));
        QCOMPARE(FilesIn(out).size(), 16);
        for (int page = 1; page <= 16; ++page)
            QCOMPARE(Difference(out + QStringLiteral("/long-%1.tif").arg(page, 3, 10, QLatin1Char('0')), 0,
                                LinuxPage(QStringLiteral("colour"), QStringLiteral("long"), page)),
                     QString());
    }

    // What Ghostscript cannot render is reported for what it is, and leaves nothing behind;
    // the document after it still converts.
    void unrenderableDocumentsAreReported_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("status");
        QTest::newRow("damaged") << QStringLiteral("damaged.pdf") << QStringLiteral("Failed: damaged PDF");
        QTest::newRow("locked with a password") << QStringLiteral("locked.pdf")
                                                << QStringLiteral("Failed: password-protected PDF");
    }
    // A locked document given its password through the box: the password reaches the Windows
    // Ghostscript through pdf2tiff2.bat's standard input, and the pages equal those of the same
    // document unlocked. A wrong one fails it in Ghostscript's words.
    void aLockedDocumentOpensWithItsPassword_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("status");
        QTest::newRow("the password") << QStringLiteral("user-secret") << QStringLiteral("Done, 3 pages");
        QTest::newRow("a wrong one") << QStringLiteral("user-secreT") << QStringLiteral("Failed: wrong password");
    }
    void aLockedDocumentOpensWithItsPassword()
    {
        QFETCH(QString, password);
        QFETCH(QString, status);
        const QString out = newOutputFolder();
        QVERIFY(!out.isEmpty());
        EngineRun r(m_temp, Program);
        r.view.jobs.entries = {fixture(QStringLiteral("locked.pdf"))};
        r.view.outputFolder = QDir::toNativeSeparators(out);
        r.dialogs.passwordAnswers = {password};
        r.start();

        QCOMPARE(r.dialogs.shown.filter(QStringLiteral("PASSWORD:")).size(), 1);
        QCOMPARE(r.view.statuses.value(1), status);
        if (!status.startsWith(QStringLiteral("Done"))) {
            QVERIFY(FilesIn(out).isEmpty());
            return;
        }
        QCOMPARE(FilesIn(out).size(), 3);
        for (int page = 1; page <= 3; ++page)
            QCOMPARE(Difference(out + QStringLiteral("/locked-%1.tif").arg(page, 3, 10, QLatin1Char('0')), 0,
                                LinuxPage(QStringLiteral("colour"), QStringLiteral("pages"), page)),
                     QString());
    }

    void unrenderableDocumentsAreReported()
    {
        QFETCH(QString, name);
        QFETCH(QString, status);
        const QString out = newOutputFolder();
        QVERIFY(!out.isEmpty());
        EngineRun r(m_temp, Program);
        r.view.dontStopForFailures = true;
        r.view.jobs.entries = {fixture(name), fixture(QStringLiteral("pages.pdf"))};
        r.view.outputFolder = QDir::toNativeSeparators(out);
        r.start();

        QCOMPARE(r.view.statuses.value(1), status);
        QCOMPARE(r.view.statuses.value(2), QStringLiteral("Done, 3 pages"));
        QCOMPARE(FilesIn(out), (QStringList{QStringLiteral("pages-001.tif"), QStringLiteral("pages-002.tif"),
                                            QStringLiteral("pages-003.tif")}));
    }
};

QTEST_GUILESS_MAIN(TestWindowsGs)
#include "tst_windowsgs.moc"
