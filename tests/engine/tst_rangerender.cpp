#include "enginerun.h"
#include "rangerender.h"
#include "testpdf.h"
#include "tifftools.h"

#include <QDirIterator>
#include <QTemporaryDir>

#include <tiffio.h>
#include <QTest>

// A long document shared out among idle renderers in ranges of pages: the same pages, in the
// same order, as one renderer makes; and when a range does not come out whole, the document is
// rendered as usual.
class TestRangeRender : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_temp, m_pdf, m_log;

    // A program folder whose script notes the range it was given, then does what `body` does.
    QString program(const QString &name, const QByteArray &body)
    {
        const QString folder = m_dir.filePath(name);
        QDir().mkpath(folder + QStringLiteral("/ps"));
        const QByteArray script = QStringLiteral("echo \"${4:-all} ${5:-}\" >> '%1'\n").arg(m_log).toUtf8() + body;
        return WriteBytes(folder + QStringLiteral("/ps/pdf2tiff2.sh"), script) ? folder : QString();
    }

    QStringList loggedRanges()
    {
        QFile log(m_log);
        QStringList lines;
        if (log.open(QIODevice::ReadOnly))
            lines = QString::fromUtf8(log.readAll()).trimmed().split(u'\n');
        log.remove();
        lines.sort();
        return lines;
    }

    // Converts with the given renderers; the digest of every file made, by name.
    QMap<QString, QByteArray> convert(const QString &programFolder, int renderers, bool multipage, const QString &out)
    {
        EngineRun r(m_temp, programFolder);
        r.view.renderers = renderers;
        r.view.profile = ImageProfile{ImageProfile::Kind::Colour, 72};
        if (multipage)
            r.view.select(4);
        r.view.jobs.entries = {m_pdf};
        r.view.outputFolder = m_dir.filePath(out);
        QDir(r.view.outputFolder).removeRecursively();
        QDir().mkpath(r.view.outputFolder);
        r.start();
        QMap<QString, QByteArray> files;
        if (r.dialogs.shown != QStringList{QStringLiteral("Done.")}) {
            qWarning() << r.dialogs.shown;
            return files;
        }
        for (const QString &name : FilesIn(r.view.outputFolder))
            files[name] = TiffContentDigest(r.view.outputFolder + u'/' + name);
        return files;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_temp = m_dir.filePath(QStringLiteral("temp"));
        QVERIFY(QDir().mkpath(m_temp));
        m_pdf = m_dir.filePath(QStringLiteral("long.pdf"));
        m_log = m_dir.filePath(QStringLiteral("ranges.log"));
        QVERIFY(WriteTestPdf(m_pdf, DistinctPages(40)));
    }

    void rangesOnlyWhereTheyPay_data()
    {
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("renderers");
        QTest::addColumn<int>("ranges");
        QTest::newRow("one renderer") << 400 << 1 << 1;
        QTest::newRow("page count unknown") << 0 << 2 << 1;
        QTest::newRow("too short to share") << RangeRender::MinPagesPerRange * 2 - 1 << 2 << 1;
        QTest::newRow("long enough for two") << RangeRender::MinPagesPerRange * 2 << 2 << 2;
        QTest::newRow("as many as renderers") << 1000 << 4 << 4;
        QTest::newRow("no more than pages allow") << RangeRender::MinPagesPerRange * 3 << 8 << 3;
    }

    void rangesOnlyWhereTheyPay()
    {
        QFETCH(int, pages);
        QFETCH(int, renderers);
        QFETCH(int, ranges);
        QCOMPARE(RangeRender::rangesFor(pages, renderers), ranges);
    }

    // Every page of the shared-out document as one renderer makes it, in page order, as page
    // files and as one multipage file; the two ranges are what the renderers were given.
    void sharedOutPagesMatchOneRenderer_data()
    {
        QTest::addColumn<bool>("multipage");
        QTest::newRow("one file per page") << false;
        QTest::newRow("multipage") << true;
    }

    void sharedOutPagesMatchOneRenderer()
    {
        QFETCH(bool, multipage);
        QFile shipped(QStringLiteral(QUORVANE_DIST_DIR "/ps/pdf2tiff2.sh"));
        QVERIFY(shipped.open(QIODevice::ReadOnly));
        const QString folder = program(QStringLiteral("shipped"), shipped.readAll());

        const QMap<QString, QByteArray> alone = convert(folder, 1, multipage, QStringLiteral("alone"));
        QCOMPARE(loggedRanges(), QStringList{QStringLiteral("all")});
        const QMap<QString, QByteArray> shared = convert(folder, 2, multipage, QStringLiteral("shared"));
        QCOMPARE(loggedRanges(), QStringList({QStringLiteral("1 20"), QStringLiteral("21 -")}));

        QCOMPARE(alone.size(), multipage ? 1 : 40);
        QCOMPARE(shared, alone);
        if (multipage) {
            // Page by page, the colour each page was drawn in (red: its index).
            const QString joined = m_dir.filePath(QStringLiteral("shared/long.tif"));
            QCOMPARE(TiffPageCount(joined), 40);
            for (int i = 0; i < 40; ++i) {
                const quint32 centre = ReadTiffPage(joined, i).centrePixel;
                QVERIFY2(qAbs(int(TIFFGetR(centre)) - i) <= 1, qPrintable(QStringLiteral("page %1 shows red %2")
                                                                                .arg(i + 1)
                                                                                .arg(TIFFGetR(centre))));
            }
        }
    }

    // A script of a site's own that ignores ranges renders the whole document each time: the
    // attempt is dropped and the document rendered once more as usual, so no page comes twice.
    void aScriptThatIgnoresRangesStillGivesEveryPageOnce()
    {
        const QString folder = program(QStringLiteral("ignoring"),
                                       "cd \"${0%/*}\" || exit 1\n"
                                       "gs -q -dSAFER -dBATCH -dNOPAUSE -r72 -sDEVICE=tiff24nc -sCompression=lzw "
                                       "-sOutputFile=current%05d.tif current.pdf || exit 1\n"
                                       "rm -f current.pdf\n");
        const QMap<QString, QByteArray> files = convert(folder, 2, false, QStringLiteral("ignoring-out"));
        QCOMPARE(loggedRanges(), QStringList({QStringLiteral("1 20"), QStringLiteral("21 -"), QStringLiteral("all")}));
        QCOMPARE(files.size(), 40);
        QCOMPARE(files.firstKey(), QStringLiteral("long-001.tif"));
        QCOMPARE(files.lastKey(), QStringLiteral("long-040.tif"));
        // Nothing of the attempt is left in the staging area (only the carried joiner stays).
        QDirIterator left(m_temp, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (left.hasNext()) {
            const QString file = left.next();
            QVERIFY2(QFileInfo(file).fileName().startsWith(QStringLiteral("tiffjoin-")), qPrintable(file));
        }
    }
};

QTEST_MAIN(TestRangeRender)
#include "tst_rangerender.moc"
