#include "multipage.h"

#include "enginerun.h"
#include "testpdf.h"
#include "tifftools.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// One multipage TIFF per document: the joiner carried inside the program, and the pages it leaves.
class TestMultipage : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_in, m_out, m_temp;

    // Every run here asks for one multipage file per document.
    struct Run : EngineRun
    {
        explicit Run(const QString &temp, const QString &programFolder = QStringLiteral(QUORVANE_DIST_DIR))
            : EngineRun(temp, programFolder)
        {
            view.select(4);
        }
    };

    QString converter() const { return m_temp + u'/' + ConverterFileName(); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_in = m_dir.filePath(QStringLiteral("in"));
        m_out = m_dir.filePath(QStringLiteral("out"));
        m_temp = m_dir.filePath(QStringLiteral("temp"));
        QVERIFY(QDir().mkpath(m_in) && QDir().mkpath(m_temp));
        QVERIFY(WriteTestPdf(m_in + QStringLiteral("/report.pdf"),
                             {TestPage{QSize(72, 72), 30}, TestPage{QSize(144, 72), 120}, TestPage{QSize(72, 36), 220}}));
    }

    void init()
    {
        QDir(m_out).removeRecursively();
        QVERIFY(QDir().mkpath(m_out));
        QFile::remove(converter());
    }

    void threePagesBecomeOneFileInPageOrder()
    {
        // the single pages first, to compare against
        Run single(m_temp);
        single.view.select(3);
        single.view.jobs.entries = {m_in + QStringLiteral("/report.pdf")};
        single.view.outputFolder = m_out + QStringLiteral("/single");
        QDir().mkpath(single.view.outputFolder);
        single.run.PushButton2_Click();
        QCOMPARE(FilesIn(single.view.outputFolder).size(), 3);
        QVERIFY(QFileInfo(converter()).isExecutable()); // placed by every run, also one page per file

        Run r(m_temp);
        r.view.jobs.entries = {m_in + QStringLiteral("/report.pdf")};
        r.view.outputFolder = m_out;
        r.run.PushButton2_Click();

        QCOMPARE(r.dialogs.shown, QStringList{QStringLiteral("Done.")});
        QCOMPARE(FilesIn(m_out), QStringList{QStringLiteral("report.tif")});
        const QString joined = m_out + QStringLiteral("/report.tif");
        QCOMPARE(TiffPageCount(joined), 3);
        for (int i = 0; i < 3; ++i) {
            const TiffPage page = ReadTiffPage(joined, i);
            const TiffPage original = ReadTiffPage(single.view.outputFolder + QStringLiteral("/report-00%1.tif").arg(i + 1));
            QCOMPARE(page.size, original.size);
            QCOMPARE(page.firstPixel, original.firstPixel);
            QCOMPARE(page.centrePixel, original.centrePixel);
            QCOMPARE(qRound(page.xResolution), 300);
        }
    }

    void theUsersOtherFilesSurvive()
    {
        const QStringList others{"report-notes.tif", "reports-001.tif", "report-old-001.tif", "~report-001.tif"};
        for (const QString &name : others)
            QVERIFY(WriteBytes(m_out + u'/' + name, "not ours"));
        QVERIFY(WriteBytes(m_out + QStringLiteral("/report.tif"), "an earlier result")); // replaced, never joined in

        Run r(m_temp);
        r.view.jobs.entries = {m_in + QStringLiteral("/report.pdf")};
        r.view.outputFolder = m_out;
        r.run.PushButton2_Click();

        QCOMPARE(r.dialogs.shown, QStringList{QStringLiteral("Done.")});
        QCOMPARE(TiffPageCount(m_out + QStringLiteral("/report.tif")), 3);
        for (const QString &name : others)
            QCOMPARE(QFileInfo(m_out + u'/' + name).size(), 8);
        QCOMPARE(FilesIn(m_out).size(), others.size() + 1);
    }

    void aDocumentWhoseNameBeginsWithTildeIsJoined()
    {
        const QString pdf = m_in + QStringLiteral("/~draft.pdf");
        QVERIFY(QFile::copy(m_in + QStringLiteral("/report.pdf"), pdf));
        Run r(m_temp);
        r.view.jobs.entries = {pdf};
        r.view.outputFolder = m_out;
        r.run.PushButton2_Click();
        QCOMPARE(r.dialogs.shown, QStringList{QStringLiteral("Done.")});
        QCOMPARE(FilesIn(m_out), QStringList{QStringLiteral("~draft.tif")});
        QCOMPARE(TiffPageCount(m_out + QStringLiteral("/~draft.tif")), 3);
    }

    void aFailingJoinerKeepsThePages_data()
    {
        QTest::addColumn<QByteArray>("converter");
        QTest::newRow("exits non-zero") << QByteArray("#!/bin/sh\necho broken >&2\nexit 1\n");
        QTest::newRow("writes nothing") << QByteArray("#!/bin/sh\nexit 0\n");
        QTest::newRow("cannot start") << QByteArray("\x7f" "ELF damaged");
    }
    void aFailingJoinerKeepsThePages()
    {
        QFETCH(QByteArray, converter);
        QVERIFY(WriteBytes(this->converter(), converter));
        QFile::setPermissions(this->converter(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

        Run r(m_temp);
        r.view.jobs.entries = {m_in + QStringLiteral("/report.pdf")};
        r.view.outputFolder = m_out;
        r.run.PushButton2_Click();

        QCOMPARE(r.dialogs.shown, QStringList({QStringLiteral("Could not create TIFF on ") + m_in + QStringLiteral("/report.pdf"),
                                               QStringLiteral("Done.")}));
        QCOMPARE(FilesIn(m_out), QStringList({"report-001.tif", "report-002.tif", "report-003.tif"}));
        // whatever is at the converter's name is used as it is, never rewritten
        QFile placed(this->converter());
        QVERIFY(placed.open(QIODevice::ReadOnly));
        QCOMPARE(placed.readAll(), converter);
    }

    void theJoinerIsWrittenOnceThenReused()
    {
        QVERIFY(PlaceConverter(m_temp) == converter());
        QFile placed(converter());
        QFile built(QStringLiteral(TIFFJOIN_BINARY));
        QVERIFY(placed.open(QIODevice::ReadOnly) && built.open(QIODevice::ReadOnly));
        QCOMPARE(placed.readAll(), built.readAll());
        QVERIFY(placed.permissions() & QFileDevice::ExeOwner);
        placed.close();

        // a wrapper in its place is what the next run uses
        const QString marker = m_dir.filePath(QStringLiteral("used"));
        QVERIFY(QFile::remove(converter()));
        QVERIFY(WriteBytes(converter(), QStringLiteral("#!/bin/sh\ntouch '%1'\nexec '%2' \"$@\"\n")
                                   .arg(marker, QStringLiteral(TIFFJOIN_BINARY)).toUtf8()));
        QFile::setPermissions(converter(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        Run r(m_temp);
        r.view.jobs.entries = {m_in + QStringLiteral("/report.pdf")};
        r.view.outputFolder = m_out;
        r.run.PushButton2_Click();
        QVERIFY(QFile::exists(marker));
        QCOMPARE(TiffPageCount(m_out + QStringLiteral("/report.tif")), 3);
        QVERIFY(QFile(converter()).size() < 1000);
    }

    void pastPage999ThePagesStayInOrder()
    {
        // A low-resolution stand-in for the rendering script keeps 1,050 pages quick.
        const QString program = m_dir.filePath(QStringLiteral("program"));
        QVERIFY(QDir().mkpath(program + QStringLiteral("/ps")));
        QFile script(QStringLiteral(QUORVANE_DIST_DIR "/ps/pdf2tiff2.sh"));
        QVERIFY(script.open(QIODevice::ReadOnly));
        QVERIFY(WriteBytes(program + QStringLiteral("/ps/pdf2tiff2.sh"), script.readAll().replace("-r300", "-r8")));

        QList<TestPage> pages;
        for (int i = 0; i < 1050; ++i)
            pages.append(TestPage{QSize(72, 72), (i * 7) % 250});
        const QString pdf = m_in + QStringLiteral("/long.pdf");
        QVERIFY(WriteTestPdf(pdf, pages));

        Run r(m_temp, program);
        r.view.jobs.entries = {pdf};
        r.view.outputFolder = m_out;
        r.run.PushButton2_Click();

        QCOMPARE(r.dialogs.shown, QStringList{QStringLiteral("Done.")});
        QCOMPARE(FilesIn(m_out), QStringList{QStringLiteral("long.tif")});
        const QString joined = m_out + QStringLiteral("/long.tif");
        QCOMPARE(TiffPageCount(joined), 1050);
        for (int i : {0, 99, 100, 101, 998, 999, 1000, 1049}) {
            const int grey = int(ReadTiffPage(joined, i).centrePixel & 0xFF);
            QVERIFY2(qAbs(grey - (i * 7) % 250) <= 1, qPrintable(QStringLiteral("page %1 holds grey %2").arg(i + 1).arg(grey)));
        }
    }
};

QTEST_GUILESS_MAIN(TestMultipage)
#include "tst_multipage.moc"
