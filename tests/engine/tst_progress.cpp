#include "enginerun.h"
#include "pdfpagecount.h"
#include "testpdf.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

// What the list shows while a long document renders, and the page count it is read against.
class TestProgress : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString write(const QString &name, const QByteArray &content)
    {
        const QString path = m_dir.filePath(name);
        // Returns "" when the write fails, so PdfPageCount then gets an empty path.
        return WriteBytes(path, content) ? path : QString();
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void pageCountFromThePageTree_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("pages");
        QTest::newRow("flat tree") << QByteArray("%PDF-1.4\n1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
                                                 "2 0 obj << /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >> endobj\n")
                                   << 2;
        // Whitespace between PDF tokens is optional; /Count is still found before /Kids.
        QTest::newRow("no spaces") << QByteArray("%PDF-1.4\n2 0 obj<</Type/Pages/Count 7/Kids[]>>endobj\n") << 7;
        // The root node's 120 wins though a child's /Count 40 appears first in the file.
        QTest::newRow("nested: the root counts all")
            << QByteArray("%PDF-1.4\n5 0 obj << /Type /Pages /Parent 2 0 R /Count 40 >> endobj\n"
                          "2 0 obj << /Count 120 /Type /Pages /Kids [5 0 R 6 0 R] >> endobj\n"
                          "6 0 obj << /Type /Pages /Parent 2 0 R /Count 80 >> endobj\n")
            << 120;
        // /Count inside an /Outlines object is skipped, so 500 is never taken as the page total.
        QTest::newRow("an outline's count is no page count")
            << QByteArray("%PDF-1.4\n2 0 obj << /Type /Pages /Count 3 >> endobj\n"
                          "9 0 obj << /Type /Outlines /Count 500 >> endobj\n"
                          "1 0 obj << /Type /Catalog /Pages 2 0 R /Outlines 9 0 R >> endobj\n")
            << 3;
        // A page tree held inside a compressed object stream cannot be read, so the count is 0.
        QTest::newRow("page tree out of sight") << QByteArray("%PDF-1.5\n1 0 obj << /Type /ObjStm /N 4 >> endobj\n") << 0;
        // An overlong count is capped at 999999999 instead of overflowing.
        QTest::newRow("a count past reason") << QByteArray("%PDF-1.4\n2 0 obj << /Type /Pages /Count 99999999999999 >>\n")
                                             << 999999999;
        // Without the PDF header, and with only /Pagesize rather than /Pages, nothing is counted.
        QTest::newRow("not a PDF") << QByteArray("just text /Type /Pagesize /Count 5") << 0;
        QTest::newRow("empty") << QByteArray() << 0;
    }

    void pageCountFromThePageTree()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, pages);
        QCOMPARE(PdfPageCount(write(QStringLiteral("count.pdf"), content)), pages);
    }

    void pageCountOfRealDocuments()
    {
        const QString pdf = m_dir.filePath(QStringLiteral("real.pdf"));
        // The same file is overwritten for each size, so each count reflects only the latest
        // write.
        for (int pages : {1, 3, 30}) {
            QVERIFY(WriteTestPdf(pdf, pages));
            QCOMPARE(PdfPageCount(pdf), pages);
        }
        // A missing file counts as 0 pages.
        QCOMPARE(PdfPageCount(m_dir.filePath(QStringLiteral("missing.pdf"))), 0);
    }

    // A document that takes a while shows its pages rising against the whole, then what it made.
    void aLongDocumentShowsItsPagesRising()
    {
        const QString program = m_dir.filePath(QStringLiteral("slow"));
        QVERIFY(QDir().mkpath(program + QStringLiteral("/ps")));
        // One page a second, the way a heavy document renders.
        QVERIFY(WriteBytes(program + QStringLiteral("/ps/pdf2tiff2.sh"),
                           "cd \"${0%/*}\" || exit 1\n"
                           "for p in 1 2 3 4; do\n"
                           "  gs -q -dSAFER -dBATCH -dNOPAUSE -r20 -sDEVICE=tiff24nc -dFirstPage=$p -dLastPage=$p "
                           "-sOutputFile=current0000$p.tif current.pdf || exit 1\n"
                           "  sleep 1\n"
                           "done\n"
                           "rm -f current.pdf\n"));
        const QString pdf = m_dir.filePath(QStringLiteral("long.pdf"));
        QVERIFY(WriteTestPdf(pdf, 4));
        const QString temp = m_dir.filePath(QStringLiteral("temp"));
        QVERIFY(QDir().mkpath(temp));
        // The engine runs the slow script from this program folder, staging in temp.
        EngineRun r(temp, program);
        r.view.jobs.entries = {pdf};
        r.view.outputFolder = m_dir.filePath(QStringLiteral("out"));
        QVERIFY(QDir().mkpath(r.view.outputFolder));
        r.start();

        QCOMPARE(r.dialogs.shown, QStringList{QStringLiteral("Done.")});
        const QStringList history = r.view.statusHistory.value(1);
        QCOMPARE(history.last(), QStringLiteral("Done, 4 pages"));
        // One digit only, matching the four-page document's pages 1 to 4.
        static const QRegularExpression converting(QStringLiteral("^Converting (\\d) of 4$"));
        QList<int> seen;
        for (const QString &status : history) {
            const QRegularExpressionMatch match = converting.match(status);
            if (match.hasMatch())
                seen.append(match.captured(1).toInt());
        }
        // At least two progress snapshots must be seen, or the rise cannot be judged.
        QVERIFY2(seen.size() >= 2, qPrintable(history.join(QStringLiteral(" | "))));
        // Counts must never fall, and the last must exceed the first, e.g. 1, 2, 4.
        QVERIFY2(std::is_sorted(seen.begin(), seen.end()) && seen.first() < seen.last(),
                 qPrintable(history.join(QStringLiteral(" | "))));
    }
};

QTEST_MAIN(TestProgress)
#include "tst_progress.moc"
