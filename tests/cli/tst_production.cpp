#include "loadfiles.h"
#include "productionvalidator.h"
#include "productionwriter.h"
#include "testpdf.h"
#include "tifftools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

#include <unistd.h>

namespace {

const QChar Thorn(0x00FE);
const QChar Dc4(0x0014);

// A production of these numbers, without stamp or text: the writer tests move copies of one page.
ProductionJournal::Header header(const ProductionNumbers &numbers)
{
    ProductionJournal::Header h;
    h.settings.numbers = numbers;
    h.settings.stamp = false;
    h.settings.text = false;
    return h;
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

} // namespace

// A production as review software receives it: the pages numbered across the batch into IMAGES
// folders, the load files read back by a validator of our own, and nothing left of what failed.
class TestProduction : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_in;      // the PDFs
    QString m_page;    // a small one-page TIFF that the writer tests move around as staged pages
    int m_case = 0;

    struct Result
    {
        int exitCode = -1;
        QString out;
        QString err;
    };

    QString newFolder()
    {
        const QString folder = m_dir.filePath(QStringLiteral("case%1").arg(++m_case));
        QDir().mkpath(folder + QStringLiteral("/temp"));
        return folder;
    }

    static Result convert(const QString &root, const QStringList &arguments)
    {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TMPDIR"), root + QStringLiteral("/temp"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), root + QStringLiteral("/config"));
        env.insert(QStringLiteral("HOME"), root);
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(root);
        process.start(QStringLiteral(QUORVANE_CONVERT), arguments);
        Result result;
        if (!process.waitForStarted())
            return result;
        process.closeWriteChannel();
        if (!process.waitForFinished(300000))
            process.kill();
        result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        result.out = QString::fromUtf8(process.readAllStandardOutput());
        result.err = QString::fromUtf8(process.readAllStandardError());
        return result;
    }

    // `count` staged pages for the writer, each a copy of the small TIFF.
    QStringList stagedPages(const QString &folder, const QString &name, int count) const
    {
        QDir().mkpath(folder);
        QStringList pages;
        for (int i = 1; i <= count; ++i) {
            pages.append(folder + QStringLiteral("/%1-%2.tif").arg(name).arg(i));
            if (!QFile::copy(m_page, pages.last()))
                return {};
        }
        return pages;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_in = m_dir.filePath(QStringLiteral("in"));
        QVERIFY(QDir().mkpath(m_in));
        QVERIFY(WriteTestPdf(m_in + QStringLiteral("/multi.pdf"), DistinctPages(3)));
        QVERIFY(WriteTestPdf(m_in + QStringLiteral("/one.pdf"), 1));
        QVERIFY(WriteTestPdf(m_in + QStringLiteral("/landscape.pdf"), {TestPage{QSize(144, 72), 200, -1, {}}, TestPage{QSize(72, 72), 200, -1, {}}}));
        QVERIFY(writeBytes(m_in + QStringLiteral("/damaged.pdf"), "%PDF-1.4\n1 0 obj << /Type /Catalog /Pages 2 0 R >>\n"));
        // A name with what would end a .dat field or row: the separator, the quote, a line end.
        // Long enough to be interrupted while it renders.
        QVERIFY(WriteTestPdf(m_in + QStringLiteral("/slow.pdf"), DistinctPages(40, QSize(612, 792))));
        QVERIFY(QFile::copy(m_in + QStringLiteral("/one.pdf"), m_in + QStringLiteral("/odd") + Dc4 + Thorn + QStringLiteral("\r\nname.pdf")));

        m_page = m_dir.filePath(QStringLiteral("page.tif"));
        QVERIFY(QProcess::execute(QStringLiteral("gs"), {QStringLiteral("-q"), QStringLiteral("-dSAFER"), QStringLiteral("-dBATCH"), QStringLiteral("-dNOPAUSE"),
                                                        QStringLiteral("-sDEVICE=tiffg4"), QStringLiteral("-r10"),
                                                        QStringLiteral("-sOutputFile=") + m_page, QStringLiteral("-c"), QStringLiteral("showpage")})
                == 0);
        QCOMPARE(TiffPageCount(m_page), 1);
    }

    // The load files of a small batch, against bytes written out by hand.
    void loadFilesAreExactlyTheFormats()
    {
        const QList<ProducedDocument> documents{
            {QStringLiteral("/cases/in/memo.pdf"),
             {QStringLiteral("ABC000000001"), QStringLiteral("ABC000000002")},
             {QStringLiteral("IMAGES\\001\\ABC000000001.tif"), QStringLiteral("IMAGES\\001\\ABC000000002.tif")}},
            {QStringLiteral("/cases/in/Brief \u00e9t\u00e9.pdf"),
             {QStringLiteral("ABC000000003")},
             {QStringLiteral("IMAGES\\001\\ABC000000003.tif")}},
        };
        QCOMPARE(OpticonLoadFile(documents),
                 QByteArray("ABC000000001,VOL001,IMAGES\\001\\ABC000000001.tif,Y,,,2\r\n"
                            "ABC000000002,VOL001,IMAGES\\001\\ABC000000002.tif,,,,\r\n"
                            "ABC000000003,VOL001,IMAGES\\001\\ABC000000003.tif,Y,,,1\r\n"));
        QCOMPARE(ConcordanceLoadFile(documents),
                 QByteArray("\xEF\xBB\xBF"
                            "\xC3\xBE" "BEGBATES\xC3\xBE\x14\xC3\xBE" "ENDBATES\xC3\xBE\x14\xC3\xBE" "PGCOUNT\xC3\xBE\x14"
                            "\xC3\xBE" "FILENAME\xC3\xBE\x14\xC3\xBE" "SOURCEPATH\xC3\xBE\r\n"
                            "\xC3\xBE" "ABC000000001\xC3\xBE\x14\xC3\xBE" "ABC000000002\xC3\xBE\x14\xC3\xBE" "2\xC3\xBE\x14"
                            "\xC3\xBE" "memo.pdf\xC3\xBE\x14\xC3\xBE/cases/in/memo.pdf\xC3\xBE\r\n"
                            "\xC3\xBE" "ABC000000003\xC3\xBE\x14\xC3\xBE" "ABC000000003\xC3\xBE\x14\xC3\xBE" "1\xC3\xBE\x14"
                            "\xC3\xBE" "Brief \xC3\xA9t\xC3\xA9.pdf\xC3\xBE\x14\xC3\xBE/cases/in/Brief \xC3\xA9t\xC3\xA9.pdf\xC3\xBE\r\n"));
        QCOMPARE(ConcordanceLoadFile({}), QByteArray("\xEF\xBB\xBF"
                                                     "\xC3\xBE" "BEGBATES\xC3\xBE\x14\xC3\xBE" "ENDBATES\xC3\xBE\x14\xC3\xBE" "PGCOUNT\xC3\xBE\x14"
                                                     "\xC3\xBE" "FILENAME\xC3\xBE\x14\xC3\xBE" "SOURCEPATH\xC3\xBE\r\n"));
    }

    // What a file name may hold that would break a field or a row is written out, not passed on.
    void concordanceValue_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("written");
        QTest::newRow("plain") << QStringLiteral("Brief \u00e9t\u00e9, v2.pdf") << QStringLiteral("Brief \u00e9t\u00e9, v2.pdf");
        QTest::newRow("quote") << QStringLiteral("a\u00feb.pdf") << QStringLiteral("a\\xFEb.pdf");
        QTest::newRow("separator") << QStringLiteral("a\u0014b.pdf") << QStringLiteral("a\\x14b.pdf");
        QTest::newRow("line ends") << QStringLiteral("a\r\nb.pdf") << QStringLiteral("a\\x0D\\x0Ab.pdf");
        QTest::newRow("tab and nul") << QString::fromUtf16(u"a\tb\0c", 5) << QStringLiteral("a\\x09b\\x00c");
        QTest::newRow("del and C1") << QStringLiteral("a\u007fb\u0085c") << QStringLiteral("a\\x7Fb\\x85c");
        QTest::newRow("line separators") << QStringLiteral("a\u2028b\u2029c") << QStringLiteral("a\\u2028b\\u2029c");
        QTest::newRow("byte not UTF-8") << (QStringLiteral("caf") + QChar(0xDCE9) + QStringLiteral(".pdf")) << QStringLiteral("caf\\xE9.pdf");
        QTest::newRow("capital thorn kept") << QStringLiteral("\u00de.pdf") << QStringLiteral("\u00de.pdf");
    }

    void concordanceValue()
    {
        QFETCH(QString, name);
        QFETCH(QString, written);
        QCOMPARE(ConcordanceValue(name), written);
    }

    // The folders count images written: with --start 5 the 1,000th image still closes IMAGES\001,
    // and a document may run across the boundary.
    void numbersRunAcrossDocumentsAndImageFolders()
    {
        const QString root = newFolder();
        const QString production = root + QStringLiteral("/prod");
        QVERIFY(QDir().mkpath(production));
        ProductionWriter writer(production);
        QString why;
        QVERIFY2(writer.begin(header({QStringLiteral("ABC"), 5, 6}), ProductionSettings::Start::New, why), qPrintable(why));
        QCOMPARE(writer.place(m_in + QStringLiteral("/first.pdf"), stagedPages(root + QStringLiteral("/work"), QStringLiteral("a"), 998)), QString());
        QCOMPARE(writer.place(m_in + QStringLiteral("/second.pdf"), stagedPages(root + QStringLiteral("/work"), QStringLiteral("b"), 3)), QString());
        QCOMPARE(writer.place(m_in + QStringLiteral("/third.pdf"), stagedPages(root + QStringLiteral("/work"), QStringLiteral("c"), 1)), QString());
        QVERIFY2(writer.finish(why), qPrintable(why));

        const ProductionValidation v = ValidateProduction(production, QStringLiteral("ABC"), 5, 6);
        QVERIFY2(v.problems.isEmpty(), qPrintable(v.problems.join(u'\n')));
        QCOMPARE(v.documents.size(), 3);
        QCOMPARE(v.documents[1].begin, QStringLiteral("ABC001003"));
        QCOMPARE(v.documents[1].end, QStringLiteral("ABC001005"));
        QCOMPARE(v.images.value(999), QStringLiteral("IMAGES\\001\\ABC001004.tif"));
        QCOMPARE(v.images.value(1000), QStringLiteral("IMAGES\\002\\ABC001005.tif"));
        QCOMPARE(v.images.value(1001), QStringLiteral("IMAGES\\002\\ABC001006.tif"));
        QCOMPARE(QDir(production + QStringLiteral("/IMAGES/001")).entryList(QDir::Files).size(), 1000);
        QCOMPARE(QDir(production + QStringLiteral("/IMAGES/002")).entryList(QDir::Files).size(), 2);
    }

    // A document whose page cannot take its name (taken already, by a file or a link) is taken
    // back whole: nothing is written through the link, its pages placed so far go, and the next
    // document gets its numbers.
    void documentNotPlacedTakesNoNumbers_data()
    {
        QTest::addColumn<bool>("link");
        QTest::newRow("file there") << false;
        QTest::newRow("link there") << true;
    }

    void documentNotPlacedTakesNoNumbers()
    {
        QFETCH(bool, link);
        const QString root = newFolder();
        const QString production = root + QStringLiteral("/prod");
        const QString outside = root + QStringLiteral("/outside.txt");
        QVERIFY(writeBytes(outside, "keep me"));
        QVERIFY(QDir().mkpath(production + QStringLiteral("/IMAGES/001")));
        // The second page of the first document would be ABC0002.
        const QString taken = production + QStringLiteral("/IMAGES/001/ABC0002.tif");
        if (link)
            QVERIFY(QFile::link(outside, taken));
        else
            QVERIFY(writeBytes(taken, "someone else's"));

        ProductionWriter writer(production);
        QString why;
        QVERIFY(!writer.begin(header({QStringLiteral("ABC"), 1, 4}), ProductionSettings::Start::New, why)); // IMAGES is there: refused unless forced
        QVERIFY2(writer.begin(header({QStringLiteral("ABC"), 1, 4}), ProductionSettings::Start::Force, why), qPrintable(why));
        const QStringList first = stagedPages(root + QStringLiteral("/work"), QStringLiteral("a"), 3);
        QVERIFY(!writer.place(m_in + QStringLiteral("/first.pdf"), first).isEmpty());
        QVERIFY(!QFileInfo::exists(production + QStringLiteral("/IMAGES/001/ABC0001.tif")));
        QVERIFY(!QFileInfo::exists(production + QStringLiteral("/IMAGES/001/ABC0003.tif")));
        QCOMPARE(readBytes(outside), QByteArray("keep me"));
        QCOMPARE(QFileInfo(taken).isSymLink(), link);
        if (!link)
            QCOMPARE(readBytes(taken), QByteArray("someone else's"));

        QVERIFY(QFile::remove(taken));
        QCOMPARE(writer.place(m_in + QStringLiteral("/second.pdf"), stagedPages(root + QStringLiteral("/work"), QStringLiteral("b"), 2)), QString());
        QVERIFY2(writer.finish(why), qPrintable(why));
        const ProductionValidation v = ValidateProduction(production, QStringLiteral("ABC"), 1, 4);
        QVERIFY2(v.problems.isEmpty(), qPrintable(v.problems.join(u'\n')));
        QCOMPARE(v.documents.size(), 1);
        QCOMPARE(v.documents[0].begin, QStringLiteral("ABC0001"));
        QCOMPARE(v.documents[0].fileName, QStringLiteral("second.pdf"));
    }

    // A mixed batch through quorvane-convert: the damaged document in the middle takes no
    // numbers and is reported; the rest are Group 4 at 300 dpi, numbered on.
    void mixedBatch_data()
    {
        QTest::addColumn<QStringList>("numbering");
        QTest::addColumn<qint64>("start");
        QTest::addColumn<int>("digits");
        QTest::addColumn<int>("renderers");
        QTest::newRow("defaults") << QStringList() << qint64(1) << 9 << 1;
        QTest::newRow("start and digits, two renderers")
            << QStringList{QStringLiteral("--start"), QStringLiteral("98"), QStringLiteral("--digits"), QStringLiteral("4")}
            << qint64(98) << 4 << 2;
    }

    void mixedBatch()
    {
        QFETCH(QStringList, numbering);
        QFETCH(qint64, start);
        QFETCH(int, digits);
        QFETCH(int, renderers);
        const QString root = newFolder();
        const QString production = root + QStringLiteral("/prod");
        const QString odd = m_in + QStringLiteral("/odd") + Dc4 + Thorn + QStringLiteral("\r\nname.pdf");
        const QStringList inputs{m_in + QStringLiteral("/multi.pdf"), m_in + QStringLiteral("/damaged.pdf"),
                                 m_in + QStringLiteral("/one.pdf"), m_in + QStringLiteral("/missing.pdf"),
                                 m_in + QStringLiteral("/landscape.pdf"), odd};
        const Result r = convert(root, QStringList{QStringLiteral("--production"), production, QStringLiteral("--prefix"),
                                                   QStringLiteral("ABC"), QStringLiteral("-j"), QString::number(renderers)}
                                           + numbering + inputs);
        QVERIFY2(r.exitCode == 1, qPrintable(r.out + r.err));

        const ProductionValidation v = ValidateProduction(production, QStringLiteral("ABC"), start, digits);
        QVERIFY2(v.problems.isEmpty(), qPrintable(v.problems.join(u'\n')));
        const auto key = [&](int n) { return QStringLiteral("ABC%1").arg(start + n - 1, digits, 10, QChar(u'0')); };
        QCOMPARE(v.documents.size(), 4);
        QCOMPARE(v.documents[0].fileName, QStringLiteral("multi.pdf"));
        QCOMPARE(v.documents[0].sourcePath, m_in + QStringLiteral("/multi.pdf"));
        QCOMPARE(v.documents[0].begin, key(1));
        QCOMPARE(v.documents[0].end, key(3));
        QCOMPARE(v.documents[1].fileName, QStringLiteral("one.pdf"));
        QCOMPARE(v.documents[1].begin, key(4));
        QCOMPARE(v.documents[2].fileName, QStringLiteral("landscape.pdf"));
        QCOMPARE(v.documents[2].begin, key(5));
        QCOMPARE(v.documents[2].end, key(6));
        QCOMPARE(v.documents[2].pages, 2);
        QCOMPARE(v.documents[3].fileName, QStringLiteral("odd\\x14\\xFE\\x0D\\x0Aname.pdf"));
        QCOMPARE(v.documents[3].begin, key(7));

        // Each page is the document's own, as the profile asks.
        const QString images = production + QStringLiteral("/IMAGES/001/");
        const TiffPage landscape = ReadTiffPage(images + key(5) + QStringLiteral(".tif"));
        QCOMPARE(landscape.size, QSize(600, 300));
        QCOMPARE(landscape.compression, 4); // CCITT Group 4
        QCOMPARE(landscape.bitsPerSample, 1);
        QCOMPARE(landscape.xResolution, 300.0f);
        QCOMPARE(ReadTiffPage(images + key(6) + QStringLiteral(".tif")).size, QSize(300, 300));

        // The failures, beside the load files.
        const QByteArray report = readBytes(production + QStringLiteral("/DATA/ABC-failed.txt"));
        const QList<QByteArray> lines = report.split('\n');
        QCOMPARE(lines.size(), 3);
        // (A missing file is known before the run starts.)
        QVERIFY2(lines[0].startsWith((m_in + QStringLiteral("/missing.pdf\t")).toUtf8()), report.constData());
        QVERIFY2(lines[1].startsWith((m_in + QStringLiteral("/damaged.pdf\tdamaged PDF\r")).toUtf8()), report.constData());
    }

    // Interrupted, a production keeps the documents it finished, and its load files name them
    // and nothing else: the document in hand leaves no image and takes no number.
    void interruptedKeepsWholeDocuments()
    {
        const QString root = newFolder();
        const QString production = root + QStringLiteral("/prod");
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TMPDIR"), root + QStringLiteral("/temp"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), root + QStringLiteral("/config"));
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(QUORVANE_CONVERT),
                      {QStringLiteral("--production"), production, QStringLiteral("--prefix"), QStringLiteral("ABC"),
                       QStringLiteral("-j"), QStringLiteral("1"), m_in + QStringLiteral("/one.pdf"),
                       m_in + QStringLiteral("/slow.pdf"), m_in + QStringLiteral("/multi.pdf")});
        QVERIFY(process.waitForStarted());
        // Once the first document is told, the slow one is in hand (or done: either way sound).
        QByteArray out;
        while (!out.contains("converted") && process.state() == QProcess::Running) {
            process.waitForReadyRead(1000);
            out += process.readAllStandardOutput();
        }
        QVERIFY2(out.contains("converted"), out.constData());
        const qint64 pid = process.processId(); // 0 once it has ended: never signal that
        if (pid > 0)
            ::kill(pid_t(pid), SIGINT);
        QVERIFY(process.waitForFinished(300000));

        const ProductionValidation v = ValidateProduction(production, QStringLiteral("ABC"), 1, 9);
        QVERIFY2(v.problems.isEmpty(), qPrintable(v.problems.join(u'\n')));
        QVERIFY(!v.documents.isEmpty());
        QCOMPARE(v.documents[0].fileName, QStringLiteral("one.pdf"));
        for (const ValidatedDocument &d : v.documents)
            QVERIFY(d.pages == (d.fileName == QStringLiteral("slow.pdf") ? 40 : d.fileName == QStringLiteral("one.pdf") ? 1 : 3));
    }

    // A folder that holds a production already is not written into unless forced; choices that
    // make no sense together are refused before anything is touched.
    void refusedBeforeAnythingIsWritten_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("existing"); // made in the production folder first
        QTest::newRow("IMAGES there") << QStringList() << QStringLiteral("IMAGES");
        QTest::newRow("DATA there") << QStringList() << QStringLiteral("DATA");
        QTest::newRow("no prefix") << QStringList{QStringLiteral("--prefix"), QString()} << QString();
        QTest::newRow("prefix with a path") << QStringList{QStringLiteral("--prefix"), QStringLiteral("../ABC")} << QString();
        QTest::newRow("prefix with a comma") << QStringList{QStringLiteral("--prefix"), QStringLiteral("A,B")} << QString();
        QTest::newRow("start longer than digits")
            << QStringList{QStringLiteral("--prefix"), QStringLiteral("ABC"), QStringLiteral("--digits"), QStringLiteral("3"),
                           QStringLiteral("--start"), QStringLiteral("1000")}
            << QString();
        QTest::newRow("with --output") << QStringList{QStringLiteral("--prefix"), QStringLiteral("ABC"), QStringLiteral("--output"), QStringLiteral(".")} << QString();
        QTest::newRow("with --multipage") << QStringList{QStringLiteral("--prefix"), QStringLiteral("ABC"), QStringLiteral("--multipage")} << QString();
        QTest::newRow("with --pages") << QStringList{QStringLiteral("--prefix"), QStringLiteral("ABC"), QStringLiteral("--pages"), QStringLiteral("1")} << QString();
    }

    void refusedBeforeAnythingIsWritten()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, existing);
        const QString root = newFolder();
        const QString production = root + QStringLiteral("/prod");
        QVERIFY(QDir().mkpath(production));
        if (!existing.isEmpty())
            QVERIFY(QDir().mkpath(production + u'/' + existing));
        if (!arguments.contains(QStringLiteral("--prefix")))
            arguments << QStringLiteral("--prefix") << QStringLiteral("ABC");
        const Result r = convert(root, QStringList{QStringLiteral("--production"), production} + arguments
                                           + QStringList{m_in + QStringLiteral("/one.pdf")});
        QVERIFY2(r.exitCode == 2, qPrintable(r.out + r.err));
        QVERIFY(r.out.isEmpty());
        const QStringList left = QDir(production).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        QCOMPARE(left, existing.isEmpty() ? QStringList() : QStringList{existing});

        if (existing.isEmpty())
            return;
        // Told to, it writes there.
        const Result forced = convert(root, QStringList{QStringLiteral("--production"), production, QStringLiteral("--force")}
                                                + arguments + QStringList{m_in + QStringLiteral("/one.pdf")});
        QVERIFY2(forced.exitCode == 0, qPrintable(forced.out + forced.err));
        const ProductionValidation v = ValidateProduction(production, QStringLiteral("ABC"), 1, 9);
        QVERIFY2(v.problems.isEmpty(), qPrintable(v.problems.join(u'\n')));
        QCOMPARE(v.documents.size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestProduction)
#include "tst_production.moc"
