// Page names given in a list file or on standard input instead of the command line,
// which holds only so many: long lists, their order among page arguments, names that
// only a NUL-separated list can carry, and lists that cannot be used.

#include "tifffixtures.h"
#include "tiffjoinrun.h"
#include "tiffreadback.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <tiffio.h>

#include <memory>

namespace {

// A name as the joiner reads it from a list: UTF-8 on Windows, the file system's bytes elsewhere.
QByteArray listName(const QString &path)
{
#ifdef Q_OS_WIN
    return path.toUtf8();
#else
    return QFile::encodeName(path);
#endif
}

struct Closer
{
    void operator()(TIFF *tif) const { TIFFClose(tif); }
};

// Widths of every page of `path`, in order (empty when unreadable), and the last page's
// PageNumber values.
QList<uint32_t> pageWidths(const QString &path, uint16_t *lastIndex = nullptr, uint16_t *lastTotal = nullptr)
{
    QList<uint32_t> widths;
#ifdef Q_OS_WIN // any name, not only those of the ANSI code page
    std::unique_ptr<TIFF, Closer> tif(TIFFOpenW(reinterpret_cast<const wchar_t *>(path.utf16()), "r"));
#else
    std::unique_ptr<TIFF, Closer> tif(TIFFOpen(QFile::encodeName(path).constData(), "r"));
#endif
    if (!tif)
        return widths;
    do {
        uint32_t width = 0;
        TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &width);
        widths << width;
        if (lastIndex && lastTotal)
            TIFFGetField(tif.get(), TIFFTAG_PAGENUMBER, lastIndex, lastTotal);
    } while (TIFFReadDirectory(tif.get()));
    return widths;
}

// Tiny pages whose widths tell them apart: width 10 + i for page file i.
QStringList writePages(const QString &dir, const QStringList &names, QString *error)
{
    QStringList paths;
    for (int i = 0; i < names.size(); ++i) {
        paths << dir + "/" + names[i];
        if (!writeTiff(paths.last(), {{PageKind::BilevelG4, 10 + i, 4, i}}, error))
            return {};
    }
    return paths;
}

QByteArray listOf(const QStringList &paths, char separator)
{
    QByteArray list;
    for (const QString &path : paths)
        list += listName(path) + separator;
    return list;
}

} // namespace

class TiffJoinPageListTest : public QObject
{
    Q_OBJECT

private slots:
    void joinsLongLists_data();
    void joinsLongLists();
    void keepsOrderAmongArguments();
    void refusesUnusableLists_data();
    void refusesUnusableLists();
};

void TiffJoinPageListTest::joinsLongLists_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<bool>("fromStdin");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("oddNames"); // names with a newline, blanks, a leading dash
    // More pages than a command line takes.
    QTest::newRow("NUL-separated file, 30000 pages") << "-list0" << false << 30000 << false;
    QTest::newRow("lines on standard input, 30000 pages") << "-list" << true << 30000 << false;
    QTest::newRow("NUL-separated on standard input, odd names") << "-list0" << true << 300 << true;
    QTest::newRow("lines in a file, odd names but no newline") << "-list" << false << 300 << true;
}

void TiffJoinPageListTest::joinsLongLists()
{
    QFETCH(QString, option);
    QFETCH(bool, fromStdin);
    QFETCH(int, count);
    QFETCH(bool, oddNames);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QStringList names{"a.tif", "b.tif", "c.tif"};
    if (oddNames) {
#ifdef Q_OS_WIN
        // Windows allows no control characters in names; these are its odd ones, and one outside
        // the ANSI code page.
        names << "-dash.tif" << " blank start.tif" << "a & b (c).tif" << "\u65e5\u672c \u0394.tif";
#else
        names << "-dash.tif" << " blank start.tif" << "tab\tin.tif";
        if (option == "-list0")
            names << "line\nbreak.tif" << "ends in a newline\n";
#endif
    }
    QString error;
    const QStringList files = writePages(dir.path(), names, &error);
    QVERIFY2(!files.isEmpty(), qPrintable(error));

    QStringList pages;
    QList<uint32_t> expectedWidths;
    for (int i = 0; i < count; ++i) {
        // Not a plain cycle, so that a skipped or repeated stretch shows.
        const int k = (i * 7 + i / 11) % int(files.size());
        pages << files[k];
        expectedWidths << uint32_t(10 + k);
    }
    const QByteArray list = listOf(pages, option == "-list0" ? '\0' : '\n');
    JoinOptions run;
    QString listArg = "-";
    if (fromStdin) {
        run.input = list;
    } else {
        listArg = dir.filePath("pages.lst");
        QVERIFY(writeFile(listArg, list));
    }

    const QString output = dir.filePath("joined.tif");
    const JoinRun result = runTiffJoin({"-o", output, "-out", "tiff", "-multi", option, listArg}, run);
    QVERIFY(result.finished);
    QVERIFY2(result.exitCode == 0, result.err.constData());
    QCOMPARE(result.err, QByteArray());

    uint16_t lastIndex = 0, lastTotal = 0;
    const QList<uint32_t> widths = pageWidths(output, &lastIndex, &lastTotal);
    QCOMPARE(widths.size(), expectedWidths.size());
    QVERIFY2(widths == expectedWidths, "pages out of order");
    QCOMPARE(int(lastIndex), count - 1);
    QCOMPARE(int(lastTotal), count);
}

void TiffJoinPageListTest::keepsOrderAmongArguments()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString error;
    const QStringList f = writePages(dir.path(), {"a.tif", "b.tif", "c.tif", "d.tif", "e.tif"}, &error);
    QVERIFY2(!f.isEmpty(), qPrintable(error));
    const QString lines = dir.filePath("one.lst");
    const QString nuls = dir.filePath("two.lst");
    QVERIFY(writeFile(lines, listOf({f[1], f[2]}, '\n')));
    QVERIFY(writeFile(nuls, listOf({f[4], f[0]}, '\0')));

    const QString output = dir.filePath("joined.tif");
    const JoinRun run = runTiffJoin({"-o", output, f[0], "-list", lines, f[3], "-list0", nuls, "-list0", "-", "--", f[2]},
                                    JoinOptions{{}, {}, listOf({f[3]}, '\0'), {}});
    QVERIFY(run.finished);
    QVERIFY2(run.exitCode == 0, run.err.constData());
    // a, (b c), d, (e a), (d), c
    QCOMPARE(pageWidths(output), (QList<uint32_t>{10, 11, 12, 13, 14, 10, 13, 12}));
}

void TiffJoinPageListTest::refusesUnusableLists_data()
{
    QTest::addColumn<QStringList>("args"); // LIST: a list file holding `list`; PAGE: a page file
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    QTest::newRow("list file missing") << QStringList{"-list", "NOLIST"} << QByteArray() << 1
                                       << "cannot open the page list";
    QTest::newRow("list is a folder") << QStringList{"-list", "FOLDER"} << QByteArray() << 1
                                      << "cannot read the page list";
    QTest::newRow("list names no page") << QStringList{"-list", "LIST"} << QByteArray("\n\n") << 2
                                        << "no page files given";
    QTest::newRow("list names a missing page") << QStringList{"-list0", "LIST"} << QByteArray("PAGE\0gone.tif\0", 14)
                                               << 1 << "gone.tif: No such file";
    QTest::newRow("NUL in a line list") << QStringList{"-list", "LIST"} << QByteArray("PAGE\0PAGE\n", 10) << 1
                                        << "use -list0";
    QTest::newRow("standard input twice") << QStringList{"-list", "-", "-list0", "-"} << QByteArray() << 2
                                          << "twice";
    QTest::newRow("-list without a file") << QStringList{"PAGE", "-list"} << QByteArray() << 2 << "needs a value";
}

void TiffJoinPageListTest::refusesUnusableLists()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, list);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString error;
    const QString page = dir.filePath("page.tif");
    QVERIFY2(writeTiff(page, {{PageKind::GrayUncompressed, 8, 8, 1}}, &error), qPrintable(error));
    const QString listFile = dir.filePath("pages.lst");
    QVERIFY(writeFile(listFile, list.replace("PAGE", listName(page))));
    args.replaceInStrings("NOLIST", dir.filePath("none.lst"));
    args.replaceInStrings("FOLDER", dir.path());
    args.replaceInStrings("LIST", listFile);
    args.replaceInStrings("PAGE", page);
    const QString output = dir.filePath("out.tif");
    const QByteArray previous = "an earlier result";
    QVERIFY(writeFile(output, previous));
    const QStringList before = entriesOf(dir.path());

    const JoinRun run = runTiffJoin(QStringList{"-o", output} + args);
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.err.startsWith("tiffjoin: ") && run.err.contains(message.toUtf8()), run.err.constData());
    QCOMPARE(readFile(output), previous);
    QCOMPARE(entriesOf(dir.path()), before);
}

QTEST_GUILESS_MAIN(TiffJoinPageListTest)
#include "tst_tiffjoinpagelists.moc"
