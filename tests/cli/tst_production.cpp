/*
 * Runs the production mode of the quorvane-convert program end to end, and drives its in-process
 * parts (load-file formatters, value escaping, ProductionWriter, ProductionJournal) directly.
 * initTestCase builds the inputs every test shares once, in m_dir/in. Each test then takes its own
 * caseN folder from newFolder and produces into it, either through ProductionWriter or by running
 * the program with convert or interrupt. It checks the result with ValidateProduction, which reads
 * the load files back against the images, and with byte-for-byte comparisons through filesUnder.
 * The tests expect exit code 0 when all went well, 1 when documents failed or a write or rollback
 * failed, and 2 for most refusals made before any work.
 */
#include "loadfiles.h"
#include "pagestamp.h"
#include "productionjournal.h"
#include "productionvalidator.h"
#include "productionwriter.h"
#include "smallfilesystem.h"
#include "testpdf.h"
#include "tifftools.h"

#include <QDir>
#include <QDirIterator>
#include <QMap>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

#include <unistd.h>

namespace {

// The two characters the Concordance rows use as field quote (U+00FE) and field separator
// (U+0014). Put into a file name they make ConcordanceValue escape them.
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

// True only if the file opened for writing and every byte went out; a short write counts as
// failure. WriteOnly truncates a file that is already there.
bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A file that is absent or unreadable reads as the marker "(missing)", not as empty bytes, so
// comparing it with an expected empty or short content cannot pass by accident.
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
    // Gives each test, and each data row of a test, its own caseN folder under m_dir; it only
    // grows, so no two runs share a folder.
    int m_case = 0;

    // Outcome of one run of the program. exitCode stays -1 if the program could not start or did
    // not exit normally.
    struct Result
    {
        int exitCode = -1;
        QString out;
        QString err;
    };

    // Makes caseN together with its temp subfolder, which convert points TMPDIR at, so every run's
    // temporary files stay inside the case's own folder.
    QString newFolder()
    {
        const QString folder = m_dir.filePath(QStringLiteral("case%1").arg(++m_case));
        QDir().mkpath(folder + QStringLiteral("/temp"));
        return folder;
    }

    // Runs the program under test, whose path comes from the QUORVANE_CONVERT macro. HOME, TMPDIR
    // and XDG_CONFIG_HOME all point inside root, and root is the working directory, so no user
    // settings or files from outside the case take part. Standard input is closed at once so the
    // program never waits on it. A run longer than 300000 ms (five minutes) is killed.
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
        // Not started: the default Result goes back, with exitCode -1 and empty output.
        if (!process.waitForStarted())
            return result;
        process.closeWriteChannel();
        if (!process.waitForFinished(300000))
            process.kill();
        // A crash or a death by signal is reported as -1, not as whatever exitCode() holds then,
        // so it cannot match the 0, 1 or 2 the tests expect.
        result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        // Both streams are read only after the process has ended; QProcess keeps what was written
        // in its buffers until then.
        result.out = QString::fromUtf8(process.readAllStandardOutput());
        result.err = QString::fromUtf8(process.readAllStandardError());
        return result;
    }

    // A production interrupted by `signal` once its first document is told (-j1, so the slow
    // second one is in hand or done).
    void interrupt(const QString &root, const QStringList &arguments, int signal)
    {
        // Unlike convert, this sets neither HOME nor the working directory. Only TMPDIR and the
        // config folder are moved into root.
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TMPDIR"), root + QStringLiteral("/temp"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), root + QStringLiteral("/config"));
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(QUORVANE_CONVERT), arguments);
        QVERIFY(process.waitForStarted());
        QByteArray out;
        // Reads standard output about once a second until a "converted" line shows up. The loop
        // also stops if the process ends first, and the QVERIFY2 below then prints what was
        // gathered.
        while (!out.contains("converted") && process.state() == QProcess::Running) {
            process.waitForReadyRead(1000);
            out += process.readAllStandardOutput();
        }
        QVERIFY2(out.contains("converted"), out.constData());
        const qint64 pid = process.processId(); // 0 once it has ended: never signal that
        if (pid > 0)
            ::kill(pid_t(pid), signal);
        // Whatever the signal, the helper waits for the process to end before the caller looks at
        // the folder, so no file is still being written when it is checked.
        QVERIFY(process.waitForFinished(300000));
    }

    // Every file under `folder`, relative, with its bytes (an image: what it shows, not when it was
    // made); the production's record left out.
    static QMap<QString, QByteArray> filesUnder(const QString &folder)
    {
        // A .tif is compared by TiffContentDigest, so two runs whose TIFFs differ only in when
        // they were made still compare equal. Every other file is compared by its raw bytes.
        QMap<QString, QByteArray> files;
        // Hidden brings in dot files such as the record, a lock or a temporary file left behind,
        // so any leftover shows up as an extra key.
        QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            // Keys are relative with '/' separators, such as "IMAGES/001/ABC000000001.tif", and
            // QMap keeps them sorted.
            const QString relative = QDir(folder).relativeFilePath(it.next());
            // Only the record at the top level is skipped; a file of that name deeper in the tree
            // is compared like any other.
            if (relative != QStringLiteral(".quorvane-production"))
                files.insert(relative, relative.endsWith(QStringLiteral(".tif")) ? TiffContentDigest(it.filePath()) : readBytes(it.filePath()));
        }
        return files;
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
    // Builds the shared inputs, once: PDFs from WriteTestPdf, a broken PDF, a copy of one.pdf
    // under an awkward name, a two-page text PDF made by Ghostscript and its encrypted copy made
    // by qpdf, and the small TIFF. gs and qpdf must be on the PATH.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_in = m_dir.filePath(QStringLiteral("in"));
        QVERIFY(QDir().mkpath(m_in));
        // multi.pdf has three pages and one.pdf has one; the tests use these counts for the page
        // ranges they expect.
        QVERIFY(WriteTestPdf(m_in + QStringLiteral("/multi.pdf"), DistinctPages(3)));
        QVERIFY(WriteTestPdf(m_in + QStringLiteral("/one.pdf"), 1));
        // A 144×72-point wide page, then a 72×72 square one. At 300 dpi these are 600×300 and
        // 300×300 pixels, the sizes mixedBatch reads back.
        QVERIFY(WriteTestPdf(m_in + QStringLiteral("/landscape.pdf"), {TestPage{QSize(144, 72), 200, -1, {}}, TestPage{QSize(72, 72), 200, -1, {}}}));
        // Only a header and a catalog object whose page tree is never written. The converter must
        // report it failed with the reason "damaged PDF", as mixedBatch checks.
        QVERIFY(writeBytes(m_in + QStringLiteral("/damaged.pdf"), "%PDF-1.4\n1 0 obj << /Type /Catalog /Pages 2 0 R >>\n"));
        // A name with what would end a .dat field or row: the separator, the quote, a line end.
        // Long enough to be interrupted while it renders.
        QVERIFY(WriteTestPdf(m_in + QStringLiteral("/slow.pdf"), DistinctPages(40, QSize(612, 792))));
        // The name is "odd", U+0014, U+00FE, CR LF, then "name.pdf". mixedBatch expects it in the
        // .dat as odd\x14\xFE\x0D\x0Aname.pdf.
        QVERIFY(QFile::copy(m_in + QStringLiteral("/one.pdf"), m_in + QStringLiteral("/odd") + Dc4 + Thorn + QStringLiteral("\r\nname.pdf")));

        // Text on two pages, and the same locked.
        QVERIFY(writeBytes(m_dir.filePath(QStringLiteral("text.ps")),
                           "%!PS\n/Helvetica findfont 20 scalefont setfont\n"
                           "72 700 moveto (Hello page one) show showpage\n72 700 moveto (Second page here) show showpage\n"));
        // Ghostscript's pdfwrite device turns the PostScript into text.pdf, whose two pages carry
        // real text for the production's text extraction to find.
        QCOMPARE(QProcess::execute(QStringLiteral("gs"), {QStringLiteral("-q"), QStringLiteral("-dSAFER"), QStringLiteral("-dBATCH"),
                                                          QStringLiteral("-dNOPAUSE"), QStringLiteral("-sDEVICE=pdfwrite"),
                                                          QStringLiteral("-sOutputFile=") + m_in + QStringLiteral("/text.pdf"),
                                                          m_dir.filePath(QStringLiteral("text.ps"))}),
                 0);
        // qpdf --encrypt takes the user password, the owner password and the key length, so
        // locked-text.pdf opens only with "open sesame" under 256-bit encryption.
        QCOMPARE(QProcess::execute(QStringLiteral("qpdf"), {QStringLiteral("--encrypt"), QStringLiteral("open sesame"), QStringLiteral("owner"),
                                                            QStringLiteral("256"), QStringLiteral("--"), m_in + QStringLiteral("/text.pdf"),
                                                            m_in + QStringLiteral("/locked-text.pdf")}),
                 0);
        // textOfEachDocument expects this file, trailing newline included, to open
        // locked-text.pdf.
        QVERIFY(writeBytes(m_dir.filePath(QStringLiteral("password.txt")), "open sesame\n"));

        // A blank page at 10 dpi in CCITT Group 4 is a file of very few bytes, so the writer tests
        // can copy it a thousand times cheaply.
        m_page = m_dir.filePath(QStringLiteral("page.tif"));
        QVERIFY(QProcess::execute(QStringLiteral("gs"), {QStringLiteral("-q"), QStringLiteral("-dSAFER"), QStringLiteral("-dBATCH"), QStringLiteral("-dNOPAUSE"),
                                                        QStringLiteral("-sDEVICE=tiffg4"), QStringLiteral("-r10"),
                                                        QStringLiteral("-sOutputFile=") + m_page, QStringLiteral("-c"), QStringLiteral("showpage")})
                == 0);
        // The writer tests count one image per staged copy, so the page must hold exactly one
        // page.
        QCOMPARE(TiffPageCount(m_page), 1);
    }

    // The load files of a small batch, against bytes written out by hand.
    void loadFilesAreExactlyTheFormats()
    {
        // Each entry holds the source path, its page numbers, and each page's image path relative
        // to the production in backslash form. The second name is non-ASCII, to check UTF-8
        // output.
        const QList<ProducedDocument> documents{
            {QStringLiteral("/cases/in/memo.pdf"),
             {QStringLiteral("ABC000000001"), QStringLiteral("ABC000000002")},
             {QStringLiteral("IMAGES\\001\\ABC000000001.tif"), QStringLiteral("IMAGES\\001\\ABC000000002.tif")}},
            {QStringLiteral("/cases/in/Brief \u00e9t\u00e9.pdf"),
             {QStringLiteral("ABC000000003")},
             {QStringLiteral("IMAGES\\001\\ABC000000003.tif")}},
        };
        // One Opticon row per page, ended by CR LF: number, VOL001, image path, then four fields.
        // A document's first page puts Y first and its page count last, with two empty fields
        // between them; later pages leave all four empty.
        QCOMPARE(OpticonLoadFile(documents),
                 QByteArray("ABC000000001,VOL001,IMAGES\\001\\ABC000000001.tif,Y,,,2\r\n"
                            "ABC000000002,VOL001,IMAGES\\001\\ABC000000002.tif,,,,\r\n"
                            "ABC000000003,VOL001,IMAGES\\001\\ABC000000003.tif,Y,,,1\r\n"));
        // A UTF-8 byte order mark, a header row of five field names, then one row per document:
        // first and last number, page count, file name and full source path. Each value sits
        // between U+00FE quotes, fields are joined by U+0014 and rows end in CR LF; é comes out in
        // UTF-8.
        QCOMPARE(ConcordanceLoadFile(documents),
                 QByteArray("\xEF\xBB\xBF"
                            "\xC3\xBE" "BEGBATES\xC3\xBE\x14\xC3\xBE" "ENDBATES\xC3\xBE\x14\xC3\xBE" "PGCOUNT\xC3\xBE\x14"
                            "\xC3\xBE" "FILENAME\xC3\xBE\x14\xC3\xBE" "SOURCEPATH\xC3\xBE\r\n"
                            "\xC3\xBE" "ABC000000001\xC3\xBE\x14\xC3\xBE" "ABC000000002\xC3\xBE\x14\xC3\xBE" "2\xC3\xBE\x14"
                            "\xC3\xBE" "memo.pdf\xC3\xBE\x14\xC3\xBE/cases/in/memo.pdf\xC3\xBE\r\n"
                            "\xC3\xBE" "ABC000000003\xC3\xBE\x14\xC3\xBE" "ABC000000003\xC3\xBE\x14\xC3\xBE" "1\xC3\xBE\x14"
                            "\xC3\xBE" "Brief \xC3\xA9t\xC3\xA9.pdf\xC3\xBE\x14\xC3\xBE/cases/in/Brief \xC3\xA9t\xC3\xA9.pdf\xC3\xBE\r\n"));
        // An empty batch still gets the byte order mark and the header row, so a .dat is never
        // empty.
        QCOMPARE(ConcordanceLoadFile({}), QByteArray("\xEF\xBB\xBF"
                                                     "\xC3\xBE" "BEGBATES\xC3\xBE\x14\xC3\xBE" "ENDBATES\xC3\xBE\x14\xC3\xBE" "PGCOUNT\xC3\xBE\x14"
                                                     "\xC3\xBE" "FILENAME\xC3\xBE\x14\xC3\xBE" "SOURCEPATH\xC3\xBE\r\n"));
    }

    // What a file name may hold that would break a field or a row is written out, not passed on.
    void concordanceValue_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("written");
        // A comma and accented letters pass through unchanged, since the .dat splits its fields on
        // U+0014, not on commas.
        QTest::newRow("plain") << QStringLiteral("Brief \u00e9t\u00e9, v2.pdf") << QStringLiteral("Brief \u00e9t\u00e9, v2.pdf");
        // The quote and the separator each become \x and two upper-case hex digits, so neither can
        // end a field early.
        QTest::newRow("quote") << QStringLiteral("a\u00feb.pdf") << QStringLiteral("a\\xFEb.pdf");
        QTest::newRow("separator") << QStringLiteral("a\u0014b.pdf") << QStringLiteral("a\\x14b.pdf");
        // CR and LF are escaped one by one, so a name cannot start a new row.
        QTest::newRow("line ends") << QStringLiteral("a\r\nb.pdf") << QStringLiteral("a\\x0D\\x0Ab.pdf");
        // fromUtf16 with an explicit length of 5 keeps the embedded NUL, at which a C string
        // literal would stop.
        QTest::newRow("tab and nul") << QString::fromUtf16(u"a\tb\0c", 5) << QStringLiteral("a\\x09b\\x00c");
        // DEL (0x7F) and the C1 control U+0085 are escaped as \x bytes, like the C0 controls.
        QTest::newRow("del and C1") << QStringLiteral("a\u007fb\u0085c") << QStringLiteral("a\\x7Fb\\x85c");
        QTest::newRow("line separators") << QStringLiteral("a\u2028b\u2029c") << QStringLiteral("a\\u2028b\\u2029c");
        // The row expects the lone surrogate U+DCE9, per its name a byte that was not UTF-8, to
        // come out as \xE9, the byte it carries in its low half.
        QTest::newRow("byte not UTF-8") << (QStringLiteral("caf") + QChar(0xDCE9) + QStringLiteral(".pdf")) << QStringLiteral("caf\\xE9.pdf");
        // Capital thorn U+00DE is not the quote character U+00FE and stays as it is.
        QTest::newRow("capital thorn kept") << QStringLiteral("\u00de.pdf") << QStringLiteral("\u00de.pdf");
        // A backslash stays itself unless what follows it would read as an escape.
        QTest::newRow("a Windows path") << QStringLiteral("C:\\Users\\me\\brief.pdf") << QStringLiteral("C:\\Users\\me\\brief.pdf");
        // A backslash before "x0A" would read back as a line feed, so it is doubled: the expected
        // value is a, two backslashes, x0Ab.
        QTest::newRow("the four characters \\x0A") << QStringLiteral("a\\x0Ab") << QStringLiteral("a\\\\x0Ab");
        // The same for "u2028" after a backslash: the backslash is doubled so the text does not
        // read back as the character.
        QTest::newRow("the six characters \\u2028") << QStringLiteral("a\\u2028b") << QStringLiteral("a\\\\u2028b");
        // Input a, backslash, LF, b. The backslash is doubled because an escape follows it, then
        // the LF becomes \x0A, giving a followed by three backslashes, x0A, b.
        QTest::newRow("a backslash before a line end") << QStringLiteral("a\\\nb") << QStringLiteral("a\\\\\\x0Ab");
        // Of two leading backslashes only the first is doubled, since a backslash followed by
        // another would read as an escape; the second is followed by s and stays. \\server becomes
        // \\\server.
        QTest::newRow("two backslashes") << QStringLiteral("\\\\server\\share") << QStringLiteral("\\\\\\server\\share");
        // Nothing follows a final backslash that could form an escape, so it stays single.
        QTest::newRow("a backslash at the end") << QStringLiteral("a\\") << QStringLiteral("a\\");
        // \x with only one hex digit after it is no escape, so its backslash stays single.
        QTest::newRow("\\x without two digits") << QStringLiteral("\\xA.pdf") << QStringLiteral("\\xA.pdf");
    }

    // Each row is checked both ways: the name escapes to the value written, and ConcordanceText
    // reads the value back to the same name.
    void concordanceValue()
    {
        QFETCH(QString, name);
        QFETCH(QString, written);
        QCOMPARE(ConcordanceValue(name), written);
        // Read back, each value is the name it was written from, and no other name writes it.
        QCOMPARE(ConcordanceText(written), name);
        // Not tied to the row: the four literal characters \x0A and a real line feed must give
        // different values, or reading back could not tell them apart.
        QVERIFY(ConcordanceValue(QStringLiteral("a\\x0Ab")) != ConcordanceValue(QStringLiteral("a\nb")));
    }

    // The folders count images written: with --start 5 the 1,000th image still closes IMAGES\001,
    // and a document may run across the boundary.
    void numbersRunAcrossDocumentsAndImageFolders()
    {
        // Drives ProductionWriter directly, without the program, to place 1,002 staged pages.
        const QString root = newFolder();
        const QString production = root + QStringLiteral("/prod");
        QVERIFY(QDir().mkpath(production));
        ProductionWriter writer(production);
        QString why;
        // Prefix ABC, start 5, six digits, so the first page is ABC000005. Start::New begins a
        // fresh production in the empty folder.
        QVERIFY2(writer.begin(header({QStringLiteral("ABC"), 5, 6}), ProductionSettings::Start::New, why), qPrintable(why));
        // These source paths name no file in m_in; the writer is given them with the staged pages
        // alone. 998 pages take ABC000005 to ABC001002.
        QCOMPARE(writer.place(m_in + QStringLiteral("/first.pdf"), stagedPages(root + QStringLiteral("/work"), QStringLiteral("a"), 998)), QString());
        // second.pdf takes ABC001003 to ABC001005. Its first two pages are images 999 and 1,000
        // and close IMAGES\001; its third is the 1,001st image and opens IMAGES\002.
        QCOMPARE(writer.place(m_in + QStringLiteral("/second.pdf"), stagedPages(root + QStringLiteral("/work"), QStringLiteral("b"), 3)), QString());
        // One page, ABC001006, the second image in IMAGES\002.
        QCOMPARE(writer.place(m_in + QStringLiteral("/third.pdf"), stagedPages(root + QStringLiteral("/work"), QStringLiteral("c"), 1)), QString());
        // finish must succeed before the validator can read the production.
        QVERIFY2(writer.finish(why), qPrintable(why));

        // The validator is given the same prefix, start and digits and reports every mismatch in
        // problems.
        const ProductionValidation v = ValidateProduction(production, QStringLiteral("ABC"), 5, 6);
        QVERIFY2(v.problems.isEmpty(), qPrintable(v.problems.join(u'\n')));
        QCOMPARE(v.documents.size(), 3);
        QCOMPARE(v.documents[1].begin, QStringLiteral("ABC001003"));
        QCOMPARE(v.documents[1].end, QStringLiteral("ABC001005"));
        // images is indexed from 0, so index 999 is the 1,000th image. It is the last in
        // IMAGES\001 although its number is ABC001004, because folders count images, not numbers.
        QCOMPARE(v.images.value(999), QStringLiteral("IMAGES\\001\\ABC001004.tif"));
        QCOMPARE(v.images.value(1000), QStringLiteral("IMAGES\\002\\ABC001005.tif"));
        QCOMPARE(v.images.value(1001), QStringLiteral("IMAGES\\002\\ABC001006.tif"));
        // 998 + 2 = 1,000 files in IMAGES\001 and the remaining 2 in IMAGES\002.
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
        // The taken name is either a plain file or a link to a file outside the production.
        QFETCH(bool, link);
        const QString root = newFolder();
        const QString production = root + QStringLiteral("/prod");
        const QString outside = root + QStringLiteral("/outside.txt");
        QVERIFY(writeBytes(outside, "keep me"));
        QVERIFY(QDir().mkpath(production + QStringLiteral("/IMAGES/001")));
        // The second page of the first document would be ABC0002.
        const QString taken = production + QStringLiteral("/IMAGES/001/ABC0002.tif");
        // The link points at outside.txt, so a write through it would change "keep me".
        if (link)
            QVERIFY(QFile::link(outside, taken));
        else
            QVERIFY(writeBytes(taken, "someone else's"));

        ProductionWriter writer(production);
        QString why;
        QVERIFY(!writer.begin(header({QStringLiteral("ABC"), 1, 4}), ProductionSettings::Start::New, why)); // IMAGES is there: refused unless forced
        // Force accepts a folder that already holds IMAGES but none of the production's record.
        QVERIFY2(writer.begin(header({QStringLiteral("ABC"), 1, 4}), ProductionSettings::Start::Force, why), qPrintable(why));
        const QStringList first = stagedPages(root + QStringLiteral("/work"), QStringLiteral("a"), 3);
        // A non-empty result is the reason the document was refused. ABC0001 may have been placed
        // before the clash at ABC0002, so the checks below make sure it was taken back out, and
        // that ABC0003 never came.
        QVERIFY(!writer.place(m_in + QStringLiteral("/first.pdf"), first).isEmpty());
        QVERIFY(!QFileInfo::exists(production + QStringLiteral("/IMAGES/001/ABC0001.tif")));
        QVERIFY(!QFileInfo::exists(production + QStringLiteral("/IMAGES/001/ABC0003.tif")));
        // The link's target keeps its bytes, so nothing was written through the link. The link or
        // the foreign file itself stays in place.
        QCOMPARE(readBytes(outside), QByteArray("keep me"));
        QCOMPARE(QFileInfo(taken).isSymLink(), link);
        if (!link)
            QCOMPARE(readBytes(taken), QByteArray("someone else's"));

        // With the clash gone, second.pdf must get ABC0001 and ABC0002, the numbers first.pdf gave
        // back.
        QVERIFY(QFile::remove(taken));
        QCOMPARE(writer.place(m_in + QStringLiteral("/second.pdf"), stagedPages(root + QStringLiteral("/work"), QStringLiteral("b"), 2)), QString());
        QVERIFY2(writer.finish(why), qPrintable(why));
        const ProductionValidation v = ValidateProduction(production, QStringLiteral("ABC"), 1, 4);
        QVERIFY2(v.problems.isEmpty(), qPrintable(v.problems.join(u'\n')));
        // Only second.pdf is recorded: the document that failed left no row.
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
        // Defaults are start 1, nine digits and one renderer. The second row changes the
        // numbering, adds stamp text in another corner and runs two renderers, and still expects
        // documents in input order.
        QTest::newRow("defaults") << QStringList() << qint64(1) << 9 << 1;
        QTest::newRow("start and digits, two renderers, stamp text top left")
            << QStringList{QStringLiteral("--start"), QStringLiteral("98"), QStringLiteral("--digits"), QStringLiteral("4"),
                           QStringLiteral("--stamp-text"), QStringLiteral("CONFIDENTIAL"), QStringLiteral("--stamp-corner"),
                           QStringLiteral("top-left")}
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
        // The same awkward name that initTestCase copied one.pdf to.
        const QString odd = m_in + QStringLiteral("/odd") + Dc4 + Thorn + QStringLiteral("\r\nname.pdf");
        // Two failures sit between successful documents: damaged.pdf after multi.pdf, and
        // missing.pdf after one.pdf. Numbering must go on past both without a gap.
        const QStringList inputs{m_in + QStringLiteral("/multi.pdf"), m_in + QStringLiteral("/damaged.pdf"),
                                 m_in + QStringLiteral("/one.pdf"), m_in + QStringLiteral("/missing.pdf"),
                                 m_in + QStringLiteral("/landscape.pdf"), odd};
        const Result r = convert(root, QStringList{QStringLiteral("--production"), production, QStringLiteral("--prefix"),
                                                   QStringLiteral("ABC"), QStringLiteral("-j"), QString::number(renderers)}
                                           + numbering + inputs);
        // The run goes to the end but some inputs failed, so the exit code is 1.
        QVERIFY2(r.exitCode == 1, qPrintable(r.out + r.err));

        const ProductionValidation v = ValidateProduction(production, QStringLiteral("ABC"), start, digits);
        QVERIFY2(v.problems.isEmpty(), qPrintable(v.problems.join(u'\n')));
        // key(n) is the nth number. For start 98 and four digits, key(1) is ABC0098 and key(7) is
        // ABC0104; with the defaults key(7) is ABC000000007.
        const auto key = [&](int n) { return QStringLiteral("ABC%1").arg(start + n - 1, digits, 10, QChar(u'0')); };
        // Four documents: neither the damaged nor the missing file takes a row or a number.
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
        // The validator returns the file name field as written, escapes included, not the raw
        // name.
        QCOMPARE(v.documents[3].fileName, QStringLiteral("odd\\x14\\xFE\\x0D\\x0Aname.pdf"));
        QCOMPARE(v.documents[3].begin, key(7));

        // Each page is the document's own, as the profile asks.
        const QString images = production + QStringLiteral("/IMAGES/001/");
        // The landscape document's first page, key(5), is 144×72 points: 600×300 pixels at 300
        // dpi.
        const TiffPage landscape = ReadTiffPage(images + key(5) + QStringLiteral(".tif"));
        QCOMPARE(landscape.size, QSize(600, 300));
        // TIFF compression tag 4 with 1 bit per sample is bilevel Group 4.
        QCOMPARE(landscape.compression, 4); // CCITT Group 4
        QCOMPARE(landscape.bitsPerSample, 1);
        QCOMPARE(landscape.xResolution, 300.0f);
        // Its second page, 72×72 points, is 300×300 pixels.
        QCOMPARE(ReadTiffPage(images + key(6) + QStringLiteral(".tif")).size, QSize(300, 300));

        // The failures, beside the load files.
        const QByteArray report = readBytes(production + QStringLiteral("/DATA/ABC-failed.txt"));
        // The report has two lines ending in CR LF. Split on LF they give three parts, the last
        // one empty.
        const QList<QByteArray> lines = report.split('\n');
        QCOMPARE(lines.size(), 3);
        // (A missing file is known before the run starts.)
        QVERIFY2(lines[0].startsWith((m_in + QStringLiteral("/missing.pdf\t")).toUtf8()), report.constData());
        // Each line is the path, a tab, then the reason; the damaged file's reason is "damaged
        // PDF".
        QVERIFY2(lines[1].startsWith((m_in + QStringLiteral("/damaged.pdf\tdamaged PDF\r")).toUtf8()), report.constData());
    }

    // Every page carries its own number, read back as a person would read it, on portrait and
    // landscape pages, numbered on across documents past one that failed, in the corner asked for.
    void stampsReadBack_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("corner");
        // The corner travels as an int, since the data column holds a plain int and is turned back
        // into PageStamp::Corner in the test.
        QTest::newRow("number alone, bottom right, one renderer")
            << QStringList{QStringLiteral("-j"), QStringLiteral("1")} << QString() << int(PageStamp::Corner::BottomRight);
        QTest::newRow("with a line, top left, two renderers")
            << QStringList{QStringLiteral("-j"), QStringLiteral("2"), QStringLiteral("--stamp-text"), QStringLiteral("CONFIDENTIAL"),
                           QStringLiteral("--stamp-corner"), QStringLiteral("top-left")}
            << QStringLiteral("CONFIDENTIAL") << int(PageStamp::Corner::TopLeft);
    }

    void stampsReadBack()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, text);
        QFETCH(int, corner);
        const QString root = newFolder();
        const QString production = root + QStringLiteral("/prod");
        // Two Letter-size portrait pages (612×792 points) and one landscape page (792×612), made
        // in the case folder.
        QVERIFY(WriteTestPdf(root + QStringLiteral("/portrait.pdf"), QList<TestPage>(2, TestPage{QSize(612, 792), 255, -1, {}})));
        QVERIFY(WriteTestPdf(root + QStringLiteral("/landscape.pdf"), {TestPage{QSize(792, 612), 255, -1, {}}}));
        // Prefix DOJ, start 41, six digits. damaged.pdf between the two takes no number, so the
        // portrait pages are DOJ000041 and DOJ000042 and the landscape page is DOJ000043.
        const Result r = convert(root, QStringList{QStringLiteral("--production"), production, QStringLiteral("--prefix"), QStringLiteral("DOJ"),
                                                   QStringLiteral("--start"), QStringLiteral("41"), QStringLiteral("--digits"), QStringLiteral("6")}
                                           + arguments
                                           + QStringList{root + QStringLiteral("/portrait.pdf"), m_in + QStringLiteral("/damaged.pdf"),
                                                         root + QStringLiteral("/landscape.pdf")});
        QVERIFY2(r.exitCode == 1, qPrintable(r.out + r.err));

        // The stamp the validator should find on each page: the same prefix and digits as the run,
        // the row's text and the row's corner.
        PageStamp stamp;
        stamp.prefix = QStringLiteral("DOJ");
        stamp.digits = 6;
        stamp.text = text;
        stamp.corner = PageStamp::Corner(corner);
        // Passing the stamp makes the validator also read each page's stamp and compare it with
        // that page's own number.
        const ProductionValidation v = ValidateProduction(production, QStringLiteral("DOJ"), 41, 6, stamp);
        QVERIFY2(v.problems.isEmpty(), qPrintable(v.problems.join(u'\n')));
        QCOMPARE(v.images, (QStringList{QStringLiteral("IMAGES\\001\\DOJ000041.tif"), QStringLiteral("IMAGES\\001\\DOJ000042.tif"),
                                        QStringLiteral("IMAGES\\001\\DOJ000043.tif")}));
        // Stamping keeps the page's size: the content is scaled, not the page.
        QCOMPARE(ReadTiffPage(production + QStringLiteral("/IMAGES/001/DOJ000043.tif")).size, QSize(3300, 2550));
    }

    // Interrupted, a production keeps the documents it finished, and its load files name them
    // and nothing else: the document in hand leaves no image and takes no number.
    void interruptedKeepsWholeDocuments()
    {
        const QString root = newFolder();
        const QString production = root + QStringLiteral("/prod");
        // Once the first document is told, the slow one is in hand (or done: either way sound).
        interrupt(root, {QStringLiteral("--production"), production, QStringLiteral("--prefix"), QStringLiteral("ABC"),
                         QStringLiteral("-j"), QStringLiteral("1"), m_in + QStringLiteral("/one.pdf"),
                         m_in + QStringLiteral("/slow.pdf"), m_in + QStringLiteral("/multi.pdf")},
                  SIGINT);

        // After Ctrl-C the load files must agree with the images left, with no problem reported.
        const ProductionValidation v = ValidateProduction(production, QStringLiteral("ABC"), 1, 9);
        QVERIFY2(v.problems.isEmpty(), qPrintable(v.problems.join(u'\n')));
        // one.pdf was reported converted before the signal, so it must be the first document kept.
        QVERIFY(!v.documents.isEmpty());
        QCOMPARE(v.documents[0].fileName, QStringLiteral("one.pdf"));
        // slow.pdf may or may not have been placed when the signal was handled. Either way each
        // document listed must have all its pages: 40, 1 or 3.
        for (const ValidatedDocument &d : v.documents)
            QVERIFY(d.pages == (d.fileName == QStringLiteral("slow.pdf") ? 40 : d.fileName == QStringLiteral("one.pdf") ? 1 : 3));
    }

    // Each document's text beside its images, its pages in order with a form feed between them;
    // a locked document's opened with the production's password, which also renders it.
    void textOfEachDocument_data()
    {
        QTest::addColumn<bool>("password");
        QTest::newRow("with the password") << true;
        QTest::newRow("without") << false;
    }

    void textOfEachDocument()
    {
        QFETCH(bool, password);
        const QString root = newFolder();
        const QString production = root + QStringLiteral("/prod");
        // A one-letter prefix with the default nine digits gives numbers such as T000000001.
        QStringList arguments{QStringLiteral("--production"), production, QStringLiteral("--prefix"), QStringLiteral("T")};
        if (password)
            arguments << QStringLiteral("--password-file") << m_dir.filePath(QStringLiteral("password.txt"));
        const Result r = convert(root, arguments + QStringList{m_in + QStringLiteral("/text.pdf"), m_in + QStringLiteral("/locked-text.pdf"),
                                                               m_in + QStringLiteral("/one.pdf")});
        // Without the password locked-text.pdf fails, so the run ends with exit code 1.
        QVERIFY2(r.exitCode == (password ? 0 : 1), qPrintable(r.out + r.err));

        const ProductionValidation v = ValidateProduction(production, QStringLiteral("T"), 1, 9);
        QVERIFY2(v.problems.isEmpty(), qPrintable(v.problems.join(u'\n')));
        // With the password all three documents are kept; without it the locked one leaves no row.
        QCOMPARE(v.documents.size(), password ? 3 : 2);
        for (const ValidatedDocument &d : v.documents) {
            if (d.fileName == QStringLiteral("one.pdf"))
                continue; // no text on its page
            // Pages of a document's text are separated by form feeds; both text PDFs have two.
            const QList<QByteArray> pages = d.text.split('\f');
            QCOMPARE(pages.size(), 2);
            // The first page must hold no words of the second, so pages are neither merged nor
            // swapped.
            QVERIFY2(pages[0].contains("Hello page one") && !pages[0].contains("Second"), d.text.constData());
            QVERIFY2(pages[1].contains("Second page here"), d.text.constData());
        }
        // Without the password the locked one takes no numbers: one.pdf follows text.pdf.
        QCOMPARE(v.documents.last().fileName, QStringLiteral("one.pdf"));
        // With the password, text.pdf and locked-text.pdf take T000000001 to T000000004 and
        // one.pdf gets T000000005. Without it, one.pdf follows text.pdf at T000000003.
        QCOMPARE(v.documents.last().begin, password ? QStringLiteral("T000000005") : QStringLiteral("T000000003"));
    }

    // An interrupted production goes on from its last whole document: in the end it is what an
    // uninterrupted one is, file for file, whether it was stopped by Ctrl-C or killed outright
    // (then with neither load files nor its record's last line whole, and a page of the document
    // being placed left under its number).
    void resumedIsWhatAnUninterruptedRunMakes_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("Ctrl-C") << int(SIGINT);
        QTest::newRow("killed") << int(SIGKILL);
    }

    void resumedIsWhatAnUninterruptedRunMakes()
    {
        QFETCH(int, signal);
        const QString root = newFolder();
        // The same inputs go to both runs: a quick document first, then the slow one for the
        // interruption to land in, then a failure and two more.
        const QStringList inputs{m_in + QStringLiteral("/one.pdf"), m_in + QStringLiteral("/slow.pdf"),
                                 m_in + QStringLiteral("/damaged.pdf"), m_in + QStringLiteral("/text.pdf"),
                                 m_in + QStringLiteral("/landscape.pdf")};
        // One renderer, so the quick document is reported before the slow one starts.
        const QStringList numbering{QStringLiteral("--prefix"), QStringLiteral("R"), QStringLiteral("--start"), QStringLiteral("7"),
                                    QStringLiteral("--digits"), QStringLiteral("5"), QStringLiteral("-j"), QStringLiteral("1")};
        const QString whole = root + QStringLiteral("/whole");
        // The reference production, run without interruption, that the resumed one must equal file
        // for file.
        const Result reference = convert(root, QStringList{QStringLiteral("--production"), whole} + numbering + inputs);
        // damaged.pdf fails, so even the uninterrupted run exits with 1.
        QVERIFY2(reference.exitCode == 1, qPrintable(reference.out + reference.err));

        const QString production = root + QStringLiteral("/resumed");
        interrupt(root, QStringList{QStringLiteral("--production"), production} + numbering + inputs, signal);
        if (signal == SIGKILL) {
            // What a kill while a document was being placed leaves: a page under the next number
            // (at or past it: the images there are those recorded and at most this one) and half a line.
            const int images = int(filesUnder(production + QStringLiteral("/IMAGES")).size());
            {
                // The record says so first: placing a document is recorded before its first page moves.
                ProductionJournal journal;
                // The journal is opened on the killed production the way a resume opens it, and
                // must accept what the killed run left.
                ProductionJournal::Contents contents;
                QString why;
                // resume fills contents and must succeed, or the test cannot add the entry below.
                QVERIFY2(journal.resume(production, contents, why), qPrintable(why));
                // The entry a placing of slow.pdf would start with: its first number is 7 plus the
                // images already there, and its first image index is that count. With one image
                // there, first is 8 and firstImage is 1.
                ProductionJournal::Entry left;
                left.source = m_in + QStringLiteral("/slow.pdf");
                left.first = 7 + images;
                left.pages = 1;
                left.firstImage = images;
                // beginPlacing records the placing before any page moves, as the converter does.
                QVERIFY2(journal.beginPlacing(left, why), qPrintable(why));
            }
            // The page a kill mid-placing leaves: a file under the next number, R00008 when one
            // image is there, holding bytes that are no TIFF.
            QVERIFY(writeBytes(production + QStringLiteral("/IMAGES/001/R%1.tif").arg(7 + images, 5, 10, QChar(u'0')), "left"));
            QFile record(production + QStringLiteral("/.quorvane-production"));
            QVERIFY(record.open(QIODevice::Append));
            // Half a line with no line end, as a kill in the middle of a write leaves it; the
            // resume must read past it.
            record.write("placed\t00");
        }
        // The resume gives no prefix, start or digits, so the validation below with R, 7 and 5
        // passing shows they come from the record. It also runs -j 2, so the renderer count must
        // not change the result.
        const Result resumed = convert(root, QStringList{QStringLiteral("--production"), production, QStringLiteral("--resume"),
                                                         QStringLiteral("-j"), QStringLiteral("2")}
                                                 + inputs);
        QVERIFY2(resumed.exitCode == 1, qPrintable(resumed.out + resumed.err));
        // one.pdf was finished before the signal, so it is skipped with this exact line.
        QVERIFY2(resumed.out.contains(QStringLiteral("skipped  already produced  ") + m_in + QStringLiteral("/one.pdf")),
                 qPrintable(resumed.out));

        const ProductionValidation v = ValidateProduction(production, QStringLiteral("R"), 7, 5);
        QVERIFY2(v.problems.isEmpty(), qPrintable(v.problems.join(u'\n')));
        // Four documents: damaged.pdf takes none.
        QCOMPARE(v.documents.size(), 4);
        const QMap<QString, QByteArray> expected = filesUnder(whole);
        const QMap<QString, QByteArray> got = filesUnder(production);
        // The same names on both sides: the stray page, a temporary file or a lock left after the
        // resume would each add a key.
        QCOMPARE(got.keys(), expected.keys());
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            QVERIFY2(got.value(it.key()) == it.value(), qPrintable(it.key()));
    }

    // Resumed, a document that failed before is told failed again with the reason it failed with
    // then, and not rendered again; only what the production placed is skipped.
    void resumedTellsWhatFailedBeforeAsFailed()
    {
        const QString root = newFolder();
        const QString production = root + QStringLiteral("/prod");
        const QString damaged = m_in + QStringLiteral("/damaged.pdf");
        const QString one = m_in + QStringLiteral("/one.pdf");
        // damaged.pdf first, then one.pdf, with one renderer so the output lines come in that
        // order.
        const Result first = convert(root, {QStringLiteral("--production"), production, QStringLiteral("--prefix"), QStringLiteral("R"),
                                            QStringLiteral("-j"), QStringLiteral("1"), damaged, one});
        QVERIFY2(first.exitCode == 1, qPrintable(first.out + first.err));
        // One line per input: the failure and the conversion.
        const QStringList firstLines = first.out.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(firstLines.size(), 2);
        const QString failedLine = firstLines.value(0);
        // Each line starts with a status word and two spaces, and ends with the input's path.
        QVERIFY2(failedLine.startsWith(QStringLiteral("failed  ")) && failedLine.endsWith(damaged), qPrintable(failedLine));
        // Kept to show the resume adds nothing to the report.
        const QByteArray report = readBytes(production + QStringLiteral("/DATA/R-failed.txt"));

        const QString text = m_in + QStringLiteral("/text.pdf");
        // text.pdf is new to this production, so it is converted and numbered after one.pdf.
        const Result resumed = convert(root, {QStringLiteral("--production"), production, QStringLiteral("--resume"), damaged, one, text});
        QVERIFY2(resumed.exitCode == 1, qPrintable(resumed.out + resumed.err));
        // Exactly three lines in input order: the first run's failure line word for word, the skip
        // of what was placed, and the new conversion.
        QCOMPARE(resumed.out.split(u'\n', Qt::SkipEmptyParts),
                 QStringList({failedLine, QStringLiteral("skipped  already produced  ") + one, QStringLiteral("converted  2 pages  ") + text}));
        QCOMPARE(readBytes(production + QStringLiteral("/DATA/R-failed.txt")), report); // failed once, not twice
        const ProductionValidation v = ValidateProduction(production, QStringLiteral("R"), 1, 9);
        QVERIFY2(v.problems.isEmpty(), qPrintable(v.problems.join(u'\n')));
        // one.pdf and text.pdf; the damaged file never takes a row.
        QCOMPARE(v.documents.size(), 2);
    }

    // Rolled back, a production leaves its folder as it found it: every image, text, load file
    // and its record go; the user's own files stay, also one named as the production names its
    // pages, which the production did not write.
    void rollbackTakesItAllOut()
    {
        const QString root = newFolder();
        const QString production = root + QStringLiteral("/prod");
        QVERIFY(QDir().mkpath(production));
        QVERIFY(writeBytes(production + QStringLiteral("/notes.txt"), "mine"));
        // Killed after one.pdf was reported, so one.pdf's page is in place and slow.pdf may be
        // half placed.
        interrupt(root, {QStringLiteral("--production"), production, QStringLiteral("--prefix"), QStringLiteral("ABC"),
                         QStringLiteral("-j"), QStringLiteral("1"), m_in + QStringLiteral("/one.pdf"), m_in + QStringLiteral("/slow.pdf")},
                  SIGKILL);
        // Named as the production would name a page, but written by someone else after the kill;
        // rollback must tell it apart from its own pages.
        QVERIFY(writeBytes(production + QStringLiteral("/IMAGES/001/ABC000000999.tif"), "not the production's"));
        QVERIFY(writeBytes(production + QStringLiteral("/IMAGES/readme.txt"), "mine too"));
        // The killed run did place one.pdf's page, so rollback has something of its own to take
        // out.
        QVERIFY(QFileInfo::exists(production + QStringLiteral("/IMAGES/001/ABC000000001.tif")));

        const Result r = convert(root, {QStringLiteral("--production"), production, QStringLiteral("--rollback")});
        QVERIFY2(r.exitCode == 0, qPrintable(r.out + r.err));
        // Only the three user files remain, sorted as QMap keeps them.
        QCOMPARE(filesUnder(production).keys(), (QStringList{QStringLiteral("IMAGES/001/ABC000000999.tif"),
                                                             QStringLiteral("IMAGES/readme.txt"), QStringLiteral("notes.txt")}));
        // At the top only IMAGES, kept for the user files in it, and notes.txt: no other entry is
        // left, hidden ones included.
        QCOMPARE(QDir(production).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 (QStringList{QStringLiteral("IMAGES"), QStringLiteral("notes.txt")}));

        // Nothing is left to roll back or resume.
        QCOMPARE(convert(root, {QStringLiteral("--production"), production, QStringLiteral("--rollback")}).exitCode, 1);
        // With no record left, a resume is refused before it starts (2), while the repeated
        // rollback above fails with 1.
        QCOMPARE(convert(root, {QStringLiteral("--production"), production, QStringLiteral("--resume"), m_in + QStringLiteral("/one.pdf")}).exitCode, 2);
    }

    // A folder that holds a production already is not written into unless forced; choices that
    // make no sense together are refused before anything is touched.
    void refusedBeforeAnythingIsWritten_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("existing"); // made in the production folder first
        // Any of these names already in the folder marks it as holding a production, so a new run
        // is refused unless forced.
        QTest::newRow("IMAGES there") << QStringList() << QStringLiteral("IMAGES");
        QTest::newRow("DATA there") << QStringList() << QStringLiteral("DATA");
        QTest::newRow("TEXT there") << QStringList() << QStringLiteral("TEXT");
        QTest::newRow("a record there") << QStringList() << QStringLiteral(".quorvane-production");
        // From here on the folder is empty, and each row is refused for its own choices alone.
        QTest::newRow("resume with nothing there") << QStringList{QStringLiteral("--resume")} << QString();
        QTest::newRow("resume with another prefix")
            << QStringList{QStringLiteral("--resume"), QStringLiteral("--prefix"), QStringLiteral("ABC")} << QString();
        QTest::newRow("resume and force") << QStringList{QStringLiteral("--resume"), QStringLiteral("--force")} << QString();
        // The test adds one.pdf to every run, which a rollback does not take.
        QTest::newRow("rollback with an input") << QStringList{QStringLiteral("--rollback")} << QString();
        // The euro sign is outside Latin-1, so this stamp text is refused.
        QTest::newRow("stamp text beyond Latin-1")
            << QStringList{QStringLiteral("--prefix"), QStringLiteral("ABC"), QStringLiteral("--stamp-text"), QStringLiteral("\u20ac 5")} << QString();
        QTest::newRow("no stamp, but its text")
            << QStringList{QStringLiteral("--prefix"), QStringLiteral("ABC"), QStringLiteral("--no-stamp"), QStringLiteral("--stamp-text"), QStringLiteral("X")}
            << QString();
        QTest::newRow("a corner unknown")
            << QStringList{QStringLiteral("--prefix"), QStringLiteral("ABC"), QStringLiteral("--stamp-corner"), QStringLiteral("middle")} << QString();
        QTest::newRow("no prefix") << QStringList{QStringLiteral("--prefix"), QString()} << QString();
        QTest::newRow("prefix with a path") << QStringList{QStringLiteral("--prefix"), QStringLiteral("../ABC")} << QString();
        // A comma in the prefix would split the Opticon row, whose fields are joined by commas.
        QTest::newRow("prefix with a comma") << QStringList{QStringLiteral("--prefix"), QStringLiteral("A,B")} << QString();
        // CON, NUL and COM3 are device names on Windows, and are refused in any letter case.
        QTest::newRow("prefix a device's name") << QStringList{QStringLiteral("--prefix"), QStringLiteral("CON")} << QString();
        QTest::newRow("prefix a device's name, small letters") << QStringList{QStringLiteral("--prefix"), QStringLiteral("nul")} << QString();
        QTest::newRow("prefix a numbered device's name") << QStringList{QStringLiteral("--prefix"), QStringLiteral("Com3")} << QString();
        // LPT with one digit makes LPT1 for the first page, also a device name.
        QTest::newRow("numbers that would name devices")
            << QStringList{QStringLiteral("--prefix"), QStringLiteral("LPT"), QStringLiteral("--digits"), QStringLiteral("1")} << QString();
        // 1000 needs four digits but only three are allowed.
        QTest::newRow("start longer than digits")
            << QStringList{QStringLiteral("--prefix"), QStringLiteral("ABC"), QStringLiteral("--digits"), QStringLiteral("3"),
                           QStringLiteral("--start"), QStringLiteral("1000")}
            << QString();
        // Options of the ordinary conversion mode are refused together with --production.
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
        // A name starting with a dot is the record, written as a file with a header line; any
        // other name is made as a folder.
        if (existing.startsWith(u'.'))
            QVERIFY(writeBytes(production + u'/' + existing, "quorvane-production 1\n"));
        else if (!existing.isEmpty())
            QVERIFY(QDir().mkpath(production + u'/' + existing));
        // A row that gives no prefix and neither resumes nor rolls back gets --prefix ABC, so only
        // the row's own choice is refused.
        if (!arguments.contains(QStringLiteral("--prefix")) && !arguments.contains(QStringLiteral("--resume"))
            && !arguments.contains(QStringLiteral("--rollback")))
            arguments << QStringLiteral("--prefix") << QStringLiteral("ABC");
        // one.pdf is added to every run.
        const Result r = convert(root, QStringList{QStringLiteral("--production"), production} + arguments
                                           + QStringList{m_in + QStringLiteral("/one.pdf")});
        // Exit code 2 with nothing on standard output: no document was worked on.
        QVERIFY2(r.exitCode == 2, qPrintable(r.out + r.err));
        QVERIFY(r.out.isEmpty());
        // The folder holds just what the row put there before, or nothing.
        const QStringList left = QDir(production).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        QCOMPARE(left, existing.isEmpty() ? QStringList() : QStringList{existing});

        if (existing.isEmpty())
            return;
        // Told to, it writes there; never over a production recorded there, which stays as it is.
        if (existing.startsWith(u'.')) {
            // --force does not write over a recorded production: still 2, and the record's bytes
            // stay as they were.
            const Result refused = convert(root, QStringList{QStringLiteral("--production"), production, QStringLiteral("--force")}
                                                     + arguments + QStringList{m_in + QStringLiteral("/one.pdf")});
            QVERIFY2(refused.exitCode == 2, qPrintable(refused.out + refused.err));
            QVERIFY2(refused.err.contains(QStringLiteral("holds a production already")), qPrintable(refused.err));
            QCOMPARE(QDir(production).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{existing});
            QCOMPARE(readBytes(production + u'/' + existing), QByteArray("quorvane-production 1\n"));
            return;
        }
        // A folder that holds only IMAGES, DATA or TEXT can be forced, and then holds a valid
        // production of one document.
        const Result forced = convert(root, QStringList{QStringLiteral("--production"), production, QStringLiteral("--force")}
                                                + arguments + QStringList{m_in + QStringLiteral("/one.pdf")});
        QVERIFY2(forced.exitCode == 0, qPrintable(forced.out + forced.err));
        const ProductionValidation v = ValidateProduction(production, QStringLiteral("ABC"), 1, 9);
        QVERIFY2(v.problems.isEmpty(), qPrintable(v.problems.join(u'\n')));
        QCOMPARE(v.documents.size(), 1);
    }

    // A full disk never empties a load file nor leaves a short one or a record cut short: the
    // file there before is kept, the run fails and says which file and why.
    void aFullDiskKeepsEveryFileWhole_data()
    {
        QTest::addColumn<bool>("resumed");
        QTest::newRow("a finished production resumed") << true;
        QTest::newRow("a new production") << false;
    }

    void aFullDiskKeepsEveryFileWhole()
    {
        QFETCH(bool, resumed);
        const QString root = newFolder();
        // A 4 MB file system mounted under root/disk; mounting needs root, so elsewhere the test
        // is skipped.
        SmallFileSystem disk(root + QStringLiteral("/disk"), QStringLiteral("4m"));
        if (!disk.isMounted())
            QSKIP("a small file system cannot be mounted here (not root)");
        const QString production = root + QStringLiteral("/disk/prod");
        const QStringList inputs{m_in + QStringLiteral("/one.pdf"), m_in + QStringLiteral("/multi.pdf")};
        QMap<QString, QByteArray> before;
        // For the resumed row, first make a finished production of both inputs while the disk
        // still has room.
        if (resumed) {
            const Result made = convert(root, QStringList{QStringLiteral("--production"), production, QStringLiteral("--prefix"),
                                                          QStringLiteral("ABC")} + inputs);
            QVERIFY2(made.exitCode == 0, qPrintable(made.out + made.err));
            before = filesUnder(production + QStringLiteral("/DATA"));
            // The .opt must have content, so comparing it after the failure shows it was kept, not
            // emptied.
            QVERIFY(!before.value(QStringLiteral("ABC.opt")).isEmpty());
        }
        // Fill the disk before the run under test writes anything.
        QVERIFY(disk.fill());
        // On resume both documents are already produced, yet the run writes the load files again
        // and must fail on the .opt.
        const Result r = convert(root, QStringList{QStringLiteral("--production"), production}
                                           + (resumed ? QStringList{QStringLiteral("--resume")}
                                                      : QStringList{QStringLiteral("--prefix"), QStringLiteral("ABC")})
                                           + inputs);
        QVERIFY2(r.exitCode != 0, qPrintable(r.out + r.err));
        QVERIFY2(r.err.contains(QStringLiteral("No space left on device")), qPrintable(r.err));
        if (resumed) {
            QCOMPARE(r.exitCode, 1);
            QVERIFY2(r.err.contains(QStringLiteral("cannot write ") + production + QStringLiteral("/DATA/ABC.opt")), qPrintable(r.err));
            // The load files must also still validate against the images.
            QCOMPARE(filesUnder(production + QStringLiteral("/DATA")), before); // whole, and no temporary file beside them
            const ProductionValidation v = ValidateProduction(production, QStringLiteral("ABC"), 1, 9);
            QVERIFY2(v.problems.isEmpty(), qPrintable(v.problems.join(u'\n')));
            return;
        }
        // For a new production each of these either was never made or is not empty: none is left
        // created but blank.
        for (const QString &name : {QStringLiteral("/.quorvane-production"), QStringLiteral("/DATA/ABC.opt"), QStringLiteral("/DATA/ABC.dat")}) {
            const QFileInfo file(production + name);
            QVERIFY2(!file.exists() || file.size() > 0, qPrintable(name));
        }
    }

    // One copy at a time works on a production folder: a second one, whatever it is asked to do,
    // is refused at once with the folder's name, and the first goes on untouched.
    void aSecondCopyIsRefusedAtOnce_data()
    {
        QTest::addColumn<QStringList>("second");
        QTest::addColumn<int>("exitCode");
        // A refused rollback ends with 1, while the other two are refused with 2.
        QTest::newRow("resume") << QStringList{QStringLiteral("--resume"), m_in + QStringLiteral("/one.pdf")} << 2;
        QTest::newRow("rollback") << QStringList{QStringLiteral("--rollback")} << 1;
        QTest::newRow("a new one, forced")
            << QStringList{QStringLiteral("--force"), QStringLiteral("--prefix"), QStringLiteral("XYZ"), m_in + QStringLiteral("/one.pdf")} << 2;
    }

    void aSecondCopyIsRefusedAtOnce()
    {
        QFETCH(QStringList, second);
        QFETCH(int, exitCode);
        const QString root = newFolder();
        const QString production = root + QStringLiteral("/prod");
        // The first copy runs as in interrupt: one renderer, the quick document reported before
        // the slow one.
        QProcess first;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TMPDIR"), root + QStringLiteral("/temp"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), root + QStringLiteral("/config"));
        first.setProcessEnvironment(env);
        first.start(QStringLiteral(QUORVANE_CONVERT),
                    {QStringLiteral("--production"), production, QStringLiteral("--prefix"), QStringLiteral("ABC"), QStringLiteral("-j"),
                     QStringLiteral("1"), m_in + QStringLiteral("/one.pdf"), m_in + QStringLiteral("/slow.pdf"), m_in + QStringLiteral("/multi.pdf")});
        QVERIFY(first.waitForStarted());
        QByteArray out;
        // Waits until one.pdf is reported, so the first copy is surely at work in the folder.
        while (!out.contains("converted") && first.state() == QProcess::Running) {
            first.waitForReadyRead(1000);
            out += first.readAllStandardOutput();
        }
        QVERIFY2(out.contains("converted"), out.constData());
        // Held still while the second copy tries, so it is surely in the middle of its run.
        const qint64 pid = first.processId();
        QVERIFY(pid > 0);
        // SIGSTOP freezes the first copy while it holds the folder, so the second copy meets it
        // mid-run.
        QCOMPARE(::kill(pid_t(pid), SIGSTOP), 0);
        // The second copy runs to the end while the first is frozen; SIGCONT then lets the first
        // go on.
        const Result r = convert(root, QStringList{QStringLiteral("--production"), production} + second);
        ::kill(pid_t(pid), SIGCONT);
        QVERIFY(first.waitForFinished(300000));

        QVERIFY2(r.exitCode == exitCode, qPrintable(r.out + r.err));
        QVERIFY2(r.err.contains(QStringLiteral("another copy is working on the production in ") + production), qPrintable(r.err));
        // The first copy finished all three inputs with 0: the second changed nothing of its run.
        QCOMPARE(first.exitCode(), 0);
        const ProductionValidation v = ValidateProduction(production, QStringLiteral("ABC"), 1, 9);
        QVERIFY2(v.problems.isEmpty(), qPrintable(v.problems.join(u'\n')));
        QCOMPARE(v.documents.size(), 3);
        QVERIFY(!QFileInfo::exists(production + QStringLiteral("/.quorvane-lock"))); // gone with the copy that held it
    }

    // A production owns what it wrote: forcing a new one into a folder that holds another is
    // refused, the earlier one kept whole (and still removable); a production written beside
    // images of the same names it did not make takes out only its own.
    void rollbackTakesOutOnlyItsOwn_data()
    {
        QTest::addColumn<bool>("recorded");
        QTest::newRow("another production recorded there") << true;
        QTest::newRow("images of the same names, no record") << false;
    }

    void rollbackTakesOutOnlyItsOwn()
    {
        QFETCH(bool, recorded);
        const QString root = newFolder();
        const QString production = root + QStringLiteral("/prod");
        const QString recordPath = production + QStringLiteral("/.quorvane-production");
        // multi.pdf's 3 pages and landscape.pdf's 2 make the 5 images counted below.
        const Result earlier = convert(root, {QStringLiteral("--production"), production, QStringLiteral("--prefix"), QStringLiteral("ABC"),
                                              m_in + QStringLiteral("/multi.pdf"), m_in + QStringLiteral("/landscape.pdf")});
        QVERIFY2(earlier.exitCode == 0, qPrintable(earlier.out + earlier.err));
        // Without its record the folder holds only images of the same names, with nothing to say
        // who made them.
        if (!recorded)
            QVERIFY(QFile::remove(recordPath));
        const QMap<QString, QByteArray> before = filesUnder(production);
        const QByteArray record = readBytes(recordPath);
        QCOMPARE(before.keys().filter(QStringLiteral("IMAGES/")).size(), 5);

        const Result forced = convert(root, {QStringLiteral("--production"), production, QStringLiteral("--prefix"), QStringLiteral("ABC"),
                                             QStringLiteral("--force"), m_in + QStringLiteral("/one.pdf")});
        if (recorded) {
            // With a record there even --force is refused with 2, and every file and the record
            // keep their bytes.
            QVERIFY2(forced.exitCode == 2, qPrintable(forced.out + forced.err));
            QVERIFY2(forced.err.contains(QStringLiteral("holds a production already")), qPrintable(forced.err));
            QCOMPARE(filesUnder(production), before);
            QCOMPARE(readBytes(recordPath), record);
            // Still the earlier production's to take out, whole.
            const Result r = convert(root, {QStringLiteral("--production"), production, QStringLiteral("--rollback")});
            // The earlier production can still be rolled back, leaving the folder empty.
            QVERIFY2(r.exitCode == 0, qPrintable(r.out + r.err));
            QCOMPARE(filesUnder(production).keys(), QStringList());
            return;
        }
        // The forced production's first page would be ABC000000001, which the earlier images
        // already hold.
        QVERIFY2(forced.exitCode == 1, qPrintable(forced.out + forced.err)); // its page's name is taken
        // Rolls back what the forced run recorded.
        const Result r = convert(root, {QStringLiteral("--production"), production, QStringLiteral("--rollback")});
        QVERIFY2(r.exitCode == 0, qPrintable(r.out + r.err));
        const QMap<QString, QByteArray> after = filesUnder(production);
        // Each earlier image keeps its bytes after the rollback.
        for (const QString &image : before.keys().filter(QStringLiteral("IMAGES/")))
            QVERIFY2(after.value(image) == before.value(image), qPrintable(image));
    }

    // No link in the production folder or under it is followed: not to write the record, a load
    // file, an image or a text, nor to remove one. What it points at stays as it was, and so does
    // the link.
    void linksAreNotFollowed_data()
    {
        QTest::addColumn<QString>("mode");    // new, force, resume, rollback
        QTest::addColumn<QString>("planted"); // relative to the production folder
        QTest::addColumn<QString>("target");  // dangling, file, folder
        QTest::addColumn<int>("exitCode");
        // A dangling link where the record goes: a new production is refused, and no file appears
        // where the link points.
        QTest::newRow("the record, dangling") << "new" << ".quorvane-production" << "dangling" << 2;
        QTest::newRow("the record, to a file, forced") << "force" << ".quorvane-production" << "file" << 2;
        QTest::newRow("DATA, forced") << "force" << "DATA" << "folder" << 2;
        // With a load file swapped for a link to a file, a resume fails with 1 and does not write
        // through it.
        QTest::newRow("the .opt, resumed") << "resume" << "DATA/ABC.opt" << "file" << 1;
        QTest::newRow("the .dat, resumed") << "resume" << "DATA/ABC.dat" << "file" << 1;
        // A folder of the production swapped for a link to a folder outside.
        QTest::newRow("IMAGES/001, forced") << "force" << "IMAGES/001" << "folder" << 1;
        QTest::newRow("TEXT/001, forced") << "force" << "TEXT/001" << "folder" << 1;
        QTest::newRow("IMAGES/001, resumed") << "resume" << "IMAGES/001" << "folder" << 1;
        // Rolling back must not remove what lies behind a linked IMAGES.
        QTest::newRow("IMAGES, rolled back") << "rollback" << "IMAGES" << "folder" << 0;
    }

    void linksAreNotFollowed()
    {
        QFETCH(QString, mode);
        QFETCH(QString, planted);
        QFETCH(QString, target);
        QFETCH(int, exitCode);
        const QString root = newFolder();
        const QString production = root + QStringLiteral("/prod");
        // Outside the production: precious.txt and an empty folder, tree, for links to point at.
        const QString outside = root + QStringLiteral("/outside");
        QVERIFY(QDir().mkpath(outside + QStringLiteral("/tree")));
        QVERIFY(writeBytes(outside + QStringLiteral("/precious.txt"), "precious"));
        QVERIFY(QDir().mkpath(production));
        // resume and rollback need a finished production to work on.
        if (mode == QStringLiteral("resume") || mode == QStringLiteral("rollback")) {
            const Result made = convert(root, {QStringLiteral("--production"), production, QStringLiteral("--prefix"), QStringLiteral("ABC"),
                                               m_in + QStringLiteral("/one.pdf")});
            QVERIFY2(made.exitCode == 0, qPrintable(made.out + made.err));
        }
        const QString at = production + u'/' + planted;
        // Makes the folders above the link, such as DATA or IMAGES, if the run has not made them.
        QVERIFY(QDir().mkpath(QFileInfo(at).path()));
        QString pointsAt = outside + QStringLiteral("/precious.txt");
        // The target does not exist; if anything were written through the link, a new file would
        // appear in the comparison below.
        if (target == QStringLiteral("dangling")) {
            pointsAt = outside + QStringLiteral("/made-through-a-link");
        } else if (target == QStringLiteral("folder")) {
            pointsAt = outside + QStringLiteral("/tree");
            // What the production wrote there moves out with it, for the link to lead to.
            if (QFileInfo::exists(at)) {
                // rmdir only removes the empty tree; the produced folder moves into its place, so
                // the link leads to real produced files.
                QVERIFY(QDir().rmdir(pointsAt));
                QVERIFY(QDir().rename(at, pointsAt));
            }
        } else if (QFileInfo::exists(at)) {
            // A produced file in the way is removed first, since QFile::link does not replace a
            // file that is already there.
            QVERIFY(QFile::remove(at));
        }
        QVERIFY(QFile::link(pointsAt, at));
        // What is outside before the run; the comparison after it shows nothing there was written,
        // changed or removed.
        const QMap<QString, QByteArray> before = filesUnder(outside);

        QStringList arguments{QStringLiteral("--production"), production};
        if (mode == QStringLiteral("new") || mode == QStringLiteral("force"))
            arguments << QStringLiteral("--prefix") << QStringLiteral("ABC") << m_in + QStringLiteral("/one.pdf");
        if (mode == QStringLiteral("force"))
            arguments << QStringLiteral("--force");
        if (mode == QStringLiteral("resume"))
            arguments << QStringLiteral("--resume") << m_in + QStringLiteral("/one.pdf") << m_in + QStringLiteral("/multi.pdf");
        if (mode == QStringLiteral("rollback"))
            arguments << QStringLiteral("--rollback");
        const Result r = convert(root, arguments);
        QVERIFY2(r.exitCode == exitCode, qPrintable(r.out + r.err));
        // Everything outside is as it was, and the link itself is still a link.
        QCOMPARE(filesUnder(outside), before);
        QVERIFY(QFileInfo(at).isSymLink());
    }

    // Resumed, a document is known by its bytes: moved elsewhere it is the one produced before;
    // changed under the same name it is a new one.
    void resumeKnowsDocumentsByTheirBytes_data()
    {
        QTest::addColumn<bool>("moved");
        QTest::newRow("the inputs' folder moved") << true;
        QTest::newRow("a file changed under its name") << false;
    }

    void resumeKnowsDocumentsByTheirBytes()
    {
        QFETCH(bool, moved);
        const QString root = newFolder();
        const QString production = root + QStringLiteral("/prod");
        // inputs changes below when the folder is moved, so the resumed paths follow it.
        QString inputs = root + QStringLiteral("/inputs");
        QVERIFY(QDir().mkpath(inputs));
        QVERIFY(QFile::copy(m_in + QStringLiteral("/one.pdf"), inputs + QStringLiteral("/a.pdf")));
        QVERIFY(QFile::copy(m_in + QStringLiteral("/multi.pdf"), inputs + QStringLiteral("/b.pdf")));
        const Result made = convert(root, {QStringLiteral("--production"), production, QStringLiteral("--prefix"), QStringLiteral("ABC"),
                                           inputs + QStringLiteral("/a.pdf"), inputs + QStringLiteral("/b.pdf")});
        QVERIFY2(made.exitCode == 0, qPrintable(made.out + made.err));
        if (moved) {
            // The same bytes under new paths: the resume must know them as already produced.
            QVERIFY(QDir().rename(inputs, root + QStringLiteral("/elsewhere")));
            inputs = root + QStringLiteral("/elsewhere");
        } else {
            // a.pdf is replaced by the two-page landscape PDF under the same path: the resume must
            // see a new document.
            QVERIFY(QFile::remove(inputs + QStringLiteral("/a.pdf")));
            QVERIFY(QFile::copy(m_in + QStringLiteral("/landscape.pdf"), inputs + QStringLiteral("/a.pdf")));
        }
        const QString a = inputs + QStringLiteral("/a.pdf");
        const QString b = inputs + QStringLiteral("/b.pdf");
        const Result r = convert(root, {QStringLiteral("--production"), production, QStringLiteral("--resume"), a, b});
        QVERIFY2(r.exitCode == 0, qPrintable(r.out + r.err));
        // Sorted so the order in which lines come out does not matter; "converted" sorts before
        // "skipped" and a before b, matching the expected lists.
        QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
        lines.sort();
        const QStringList expected = moved ? QStringList{QStringLiteral("skipped  already produced  ") + a,
                                                         QStringLiteral("skipped  already produced  ") + b}
                                           : QStringList{QStringLiteral("converted  2 pages  ") + a,
                                                         QStringLiteral("skipped  already produced  ") + b};
        QCOMPARE(lines, expected);
        const ProductionValidation v = ValidateProduction(production, QStringLiteral("ABC"), 1, 9);
        QVERIFY2(v.problems.isEmpty(), qPrintable(v.problems.join(u'\n')));
        // Moved, nothing is added; changed, the new a.pdf is a third document of 2 pages.
        QCOMPARE(v.documents.size(), moved ? 2 : 3);
        if (!moved)
            QCOMPARE(v.documents[2].pages, 2);
    }

    // A record changed by hand is not trusted: neither resumed nor rolled back, and nothing in the
    // folder is touched. A record of the earlier kind says so.
    void aRecordChangedByHandIsRefused_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("words");
        QTest::newRow("a number changed") << "number" << "was changed at line";
        QTest::newRow("a line taken out") << "line" << "was changed at line";
        QTest::newRow("the header changed") << "header" << "was changed at line";
        QTest::newRow("written by an earlier version") << "earlier" << "written by an earlier version";
    }

    void aRecordChangedByHandIsRefused()
    {
        QFETCH(QString, edit);
        QFETCH(QString, words);
        const QString root = newFolder();
        const QString production = root + QStringLiteral("/prod");
        const QString recordPath = production + QStringLiteral("/.quorvane-production");
        // one.pdf, damaged.pdf, multi.pdf with one renderer, so the record has placing and failed
        // lines in a known order.
        const Result made = convert(root, {QStringLiteral("--production"), production, QStringLiteral("--prefix"), QStringLiteral("ABC"),
                                           QStringLiteral("-j"), QStringLiteral("1"), m_in + QStringLiteral("/one.pdf"),
                                           m_in + QStringLiteral("/damaged.pdf"), m_in + QStringLiteral("/multi.pdf")});
        // damaged.pdf fails, so the run ends with 1.
        QVERIFY2(made.exitCode == 1, qPrintable(made.out + made.err));
        QList<QByteArray> lines = readBytes(recordPath).split('\n');
        // Returns the index of the nth (from 0) line starting with start, or -1. nth counts down
        // only on matching lines, since && skips the decrement otherwise.
        const auto lineOf = [&](const QByteArray &start, int nth) {
            for (qsizetype i = 0; i < lines.size(); ++i) {
                if (lines[i].startsWith(start) && nth-- == 0)
                    return i;
            }
            return qsizetype(-1);
        };
        if (edit == QStringLiteral("number")) {
            // The second placing line, multi.pdf's, gets its fourth tab-separated field raised by
            // 100.
            const qsizetype i = lineOf("placing\t", 1);
            // Index 0 is the header line, so a match must come after it.
            QVERIFY(i > 0);
            QList<QByteArray> fields = lines[i].split('\t');
            fields[3] = QByteArray::number(fields[3].toLongLong() + 100);
            lines[i] = fields.join('\t');
        } else if (edit == QStringLiteral("line")) {
            const qsizetype i = lineOf("failed\t", 0);
            QVERIFY(i > 0);
            // The first failed line, damaged.pdf's, is taken out.
            lines.removeAt(i);
        } else if (edit == QStringLiteral("header")) {
            const qsizetype i = lineOf("start\t", 0);
            QVERIFY(i > 0);
            // The start line is given another value, 5.
            lines[i] = "start\t5";
        } else {
            // The first line is replaced by the header line the test treats as an earlier
            // version's.
            lines[0] = "quorvane-production 1";
        }
        // The edited lines are joined with LF as they were split, so only the one edit differs.
        QVERIFY(writeBytes(recordPath, lines.join('\n')));
        // Taken after the edit, so the checks below show the refused runs touched nothing, record
        // included.
        const QMap<QString, QByteArray> before = filesUnder(production);

        const Result resumed = convert(root, {QStringLiteral("--production"), production, QStringLiteral("--resume"),
                                              m_in + QStringLiteral("/one.pdf")});
        // A resume of a changed record is refused before starting (2), and says why in the row's
        // words.
        QVERIFY2(resumed.exitCode == 2, qPrintable(resumed.out + resumed.err));
        QVERIFY2(resumed.err.contains(words), qPrintable(resumed.err));
        const Result rolledBack = convert(root, {QStringLiteral("--production"), production, QStringLiteral("--rollback")});
        // A rollback of it fails with 1, with the same words.
        QVERIFY2(rolledBack.exitCode == 1, qPrintable(rolledBack.out + rolledBack.err));
        QVERIFY2(rolledBack.err.contains(words), qPrintable(rolledBack.err));
        QCOMPARE(filesUnder(production), before);
        QCOMPARE(readBytes(recordPath), lines.join('\n'));
    }

    // A production folder that cannot be made says why.
    void aFolderThatCannotBeMadeSaysWhy_data()
    {
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QString>("reason");
        QTest::newRow("its parent missing") << "missing" << "No such file or directory";
        QTest::newRow("its parent a file") << "file" << "Not a directory";
    }

    void aFolderThatCannotBeMadeSaysWhy()
    {
        QFETCH(QString, parent);
        QFETCH(QString, reason);
        const QString root = newFolder();
        if (parent == QStringLiteral("file"))
            QVERIFY(writeBytes(root + QStringLiteral("/file"), "a file"));
        // The production folder's parent is either missing or a plain file, so the folder cannot
        // be made.
        const QString production = root + u'/' + parent + QStringLiteral("/prod");
        const Result r = convert(root, {QStringLiteral("--production"), production, QStringLiteral("--prefix"), QStringLiteral("ABC"),
                                        m_in + QStringLiteral("/one.pdf")});
        QVERIFY2(r.exitCode == 2, qPrintable(r.out + r.err));
        // The message ends with the system's text for the error: "No such file or directory" or
        // "Not a directory".
        QVERIFY2(r.err.contains(QStringLiteral("cannot make the production folder ") + production + QStringLiteral(": ") + reason),
                 qPrintable(r.err));
    }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TestProduction)
#include "tst_production.moc"
