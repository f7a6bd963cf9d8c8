#include "gsbackend.h"

#include "enginerun.h"
#include "testpdf.h"
#include "tifftools.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The Ghostscript renderer with the real script and real Ghostscript.
class TestGsBackend : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_in, m_out, m_temp;

    QString staging() const { return m_temp + QStringLiteral("/ps/"); }
    QStringList stagedLeftovers() const
    {
        return QDir(staging()).entryList({QStringLiteral("current*")}, QDir::Files);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_in = m_dir.filePath(QStringLiteral("in"));
        m_out = m_dir.filePath(QStringLiteral("out"));
        m_temp = m_dir.filePath(QStringLiteral("temp"));
        QVERIFY(QDir().mkpath(m_in) && QDir().mkpath(m_out) && QDir().mkpath(m_temp));
        QVERIFY(WriteTestPdf(m_in + QStringLiteral("/report.pdf"),
                             {TestPage{QSize(72, 72), 30}, TestPage{QSize(144, 72), 120}, TestPage{QSize(72, 36), 220}}));
    }

    void init()
    {
        for (const QString &name : QDir(m_out).entryList(QDir::Files))
            QFile::remove(m_out + u'/' + name);
    }

    void threePagesBecomeThreeNumberedTiffs()
    {
        EngineRun s(m_temp);
        PDF_To_TIFF_GS(s.context, m_in + QStringLiteral("/report.pdf"), m_out + QStringLiteral("/report.tif"));

        QVERIFY(s.context.DocumentConverted);
        QCOMPARE(QDir(m_out).entryList(QDir::Files),
                 QStringList({"report-001.tif", "report-002.tif", "report-003.tif"}));
        const QList<QSize> sizes{QSize(300, 300), QSize(600, 300), QSize(300, 150)};
        const QList<int> greys{30, 120, 220};
        for (int i = 0; i < 3; ++i) {
            const QString file = m_out + QStringLiteral("/report-00%1.tif").arg(i + 1);
            QCOMPARE(TiffPageCount(file), 1);
            const TiffPage page = ReadTiffPage(file);
            QCOMPARE(page.size, sizes[i]);
            QCOMPARE(qRound(page.xResolution), 300);
            QCOMPARE(int(page.centrePixel & 0xFF), greys[i]); // the page's own fill: order kept
        }
        QCOMPARE(s.context.pagesWritten.size(), 3);
        QVERIFY(s.context.pagesWritten[2].endsWith(QStringLiteral("report-003.tif")));
        QVERIFY(stagedLeftovers().isEmpty());
        QVERIFY(s.dialogs.shown.isEmpty());
        QVERIFY(!s.view.applicationBusy);
    }

    void existingPagesAreReplacedOthersKept()
    {
        for (const char *name : {"report-001.tif", "report-notes.tif", "report.tif"}) {
            QFile f(m_out + u'/' + QLatin1String(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("user data");
        }
        EngineRun s(m_temp);
        PDF_To_TIFF_GS(s.context, m_in + QStringLiteral("/report.pdf"), m_out + QStringLiteral("/report.tif"));
        QCOMPARE(TiffPageCount(m_out + QStringLiteral("/report-001.tif")), 1);
        QCOMPARE(QFileInfo(m_out + QStringLiteral("/report-notes.tif")).size(), 9);
        QCOMPARE(QFileInfo(m_out + QStringLiteral("/report.tif")).size(), 9);
    }

    void leftoversOfAnInterruptedDocumentAreNotTakenAsPages()
    {
        QDir().mkpath(staging());
        for (const char *name : {"current00001.tif", "current00002.tif", "current00003.tif", "current00004.tif"}) {
            QFile f(staging() + QLatin1String(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QFile stale(staging() + QStringLiteral("current.pdf"));
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.close();

        EngineRun s(m_temp);
        QVERIFY(WriteTestPdf(m_in + QStringLiteral("/one.pdf"), 1));
        PDF_To_TIFF_GS(s.context, m_in + QStringLiteral("/one.pdf"), m_out + QStringLiteral("/one.tif"));
        QCOMPARE(QDir(m_out).entryList(QDir::Files), QStringList({"one-001.tif"}));
        QVERIFY(stagedLeftovers().isEmpty());
    }

    void aBrokenDocumentIsNotConverted_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("zero bytes") << QByteArray();
        QTest::newRow("text named .pdf") << QByteArray("this is not a PDF at all\n");
        QTest::newRow("truncated") << QByteArray("%PDF-1.4\n1 0 obj << /Type /Catalog /Pages 2 0 R >>\nendobj\n2 0 obj <<");
    }
    void aBrokenDocumentIsNotConverted()
    {
        QFETCH(QByteArray, content);
        const QString pdf = m_in + QStringLiteral("/broken.pdf");
        QFile f(pdf);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();

        EngineRun s(m_temp);
        s.context.DocumentConverted = true; // left over from an earlier document
        PDF_To_TIFF_GS(s.context, pdf, m_out + QStringLiteral("/broken.tif"));
        QVERIFY(!s.context.DocumentConverted);
        QVERIFY(QDir(m_out).entryList(QDir::Files).isEmpty());
        QVERIFY(stagedLeftovers().isEmpty());
        QVERIFY(s.dialogs.reports.isEmpty());
        QVERIFY(QFile::exists(pdf)); // the user's file is never touched
    }

    void aMissingPdfIsReportedWithBothPaths()
    {
        EngineRun s(m_temp);
        const QString pdf = m_in + QStringLiteral("/missing.pdf");
        PDF_To_TIFF_GS(s.context, pdf, m_out + QStringLiteral("/missing.tif"));
        QVERIFY(!s.context.DocumentConverted);
        QCOMPARE(s.dialogs.reports.size(), 1);
        const QString report = s.dialogs.reports[0];
        QVERIFY2(report.startsWith(QStringLiteral("File not found\r\nin Plinthar2021/08/31.PDF.PDF_To_TIFF_GS at line 110\r\r")),
                 qPrintable(report));
        QVERIFY(report.endsWith(QStringLiteral("\r\npFilename: ") + pdf + QStringLiteral("\r\nEnviron(TEMP) \\ps\\current.pdf: ")
                                + staging() + QStringLiteral("current.pdf")));
        QVERIFY(QDir(m_out).entryList(QDir::Files).isEmpty());
    }

    void pageNumbersWiden()
    {
        QCOMPARE(PageFileName(QStringLiteral("/out/report.tif"), 1), QStringLiteral("/out/report-001.tif"));
        QCOMPARE(PageFileName(QStringLiteral("/out/report.tif"), 999), QStringLiteral("/out/report-999.tif"));
        QCOMPARE(PageFileName(QStringLiteral("/out/report.tif"), 1000), QStringLiteral("/out/report-1000.tif"));
        QCOMPARE(PageFileName(QStringLiteral("/out/a.b.tif"), 2), QStringLiteral("/out/a.b-002.tif"));
    }
};

QTEST_GUILESS_MAIN(TestGsBackend)
#include "tst_gsbackend.moc"
