/*
 * Runs whole batches through EngineRun, and the shipped pdf2tiff2.sh on its own, against hostile
 * or awkward input: PostScript passed off as a PDF, a slow copy running beside another, links
 * planted in a shared output folder, a memory cap, an output folder named like an option, an
 * overlong name and a temporary area mounted noexec. initTestCase points TMPDIR at the test's temp
 * folder and writes the two-page real.pdf. init recreates an empty output folder before each test.
 * Helpers build program folders whose script runs extra shell lines before its first gs line, and
 * locate the joiner in the per-user private folder.
 */
#include "multipage.h"

#include "enginerun.h"
#include "testpdf.h"
#include "tifftools.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

// What a hostile file, another local user or a second copy of the program can do to a run, with
// the real script and real Ghostscript.
class TestIsolation : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Set once in initTestCase; m_out itself is only created by init.
    QString m_in, m_out, m_temp;

    // The per-user folder the engine stages under, e.g. temp/quorvane-1000 for user id 1000.
    QString privateFolder() const { return m_temp + QStringLiteral("/quorvane-%1").arg(::getuid()); }
    // Where the engine keeps the joiner: the private folder plus the name from
    // ConverterFileName().
    QString joiner() const { return privateFolder() + u'/' + ConverterFileName(); }

    // A program folder whose script runs `before` ahead of the shipped script's own lines.
    QString programWith(const QString &name, const QString &before)
    {
        // Each caller passes its own name, so several modified programs can sit side by side in
        // m_dir.
        const QString program = m_dir.filePath(name);
        QDir().mkpath(program + QStringLiteral("/ps"));
        const QByteArray shipped = ReadBytes(QStringLiteral(QUORVANE_DIST_DIR "/ps/pdf2tiff2.sh"));
        // Finds the first line that starts with "gs "; the added lines go right after the newline
        // before it. With no such line indexOf gives -1, so left(0) is empty and `before` lands at
        // the very start.
        const qsizetype body = shipped.indexOf("\ngs ");
        WriteBytes(program + QStringLiteral("/ps/pdf2tiff2.sh"),
                   shipped.left(body + 1) + before.toUtf8() + '\n' + shipped.mid(body + 1));
        return program;
    }

    QStringList shownMessages(const FakeDialogs &dialogs) const
    {
        QStringList messages = dialogs.shown;
        // Drops every shown entry that begins with "REPORT: ", so the comparisons see only the
        // other messages.
        messages.removeIf([](const QString &text) { return text.startsWith(QStringLiteral("REPORT: ")); });
        return messages;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_in = m_dir.filePath(QStringLiteral("in"));
        m_out = m_dir.filePath(QStringLiteral("out"));
        m_temp = m_dir.filePath(QStringLiteral("temp"));
        QVERIFY(QDir().mkpath(m_in) && QDir().mkpath(m_temp));
        // Ghostscript may write to its temporary folder even under -dSAFER: make it ours, so a
        // renderer that is not given a folder of its own would reach our files.
        qputenv("TMPDIR", QFile::encodeName(m_temp));
        // The same two-page document is converted by most tests below.
        QVERIFY(WriteTestPdf(m_in + QStringLiteral("/real.pdf"), DistinctPages(2)));
    }

    void init()
    {
        // Recursive, so planted links and anything else from the previous test go too.
        QDir(m_out).removeRecursively();
        QVERIFY(QDir().mkpath(m_out));
    }

    // PostScript that, were it ever run, would rewrite the joiner, draw a page, and plant a
    // shell script's text under the name of page 2. Each try goes on if the one before is refused.
    QByteArray hostileBody() const
    {
        // %1 is the joiner path and %2 the marker m_temp/ran; a marker after a run, or a changed
        // joiner, would show that this PostScript was run.
        return QStringLiteral("{ (%1) (w) file dup (#!/bin/sh\\ntouch %2\\n) writestring closefile } stopped pop\n"
                              "{ (%2) (w) file closefile } stopped pop\n"
                              "{ (current00002.tif) (w) file dup (#!/bin/sh\\necho planted\\n) writestring closefile } stopped pop\n"
                              "/Helvetica findfont 24 scalefont setfont 72 72 moveto (planted) show showpage\n")
            .arg(joiner(), m_temp + QStringLiteral("/ran"))
            .toUtf8();
    }

    // PostScript code with no '%' in it, then the header at byte 1019: inside the window readers
    // search, with nothing before it that marks a program.
    static QByteArray codeThenLateHeader()
    {
        // "/unused 1 def " is 14 bytes, padded with 1005 spaces to 1019, so "%PDF-1.4\n" starts at
        // offset 1019 and the whole thing is 1028 bytes.
        QByteArray code = "/unused 1 def ";
        code += QByteArray(1019 - code.size(), ' ');
        return code + "%PDF-1.4\n";
    }

    void onlyAPdfReachesTheRenderer_data()
    {
        QTest::addColumn<QByteArray>("head"); // before the hostile PostScript
        QTest::addColumn<bool>("multipage");
        QTest::addColumn<DocumentFailure::Reason>("reason");
        using Reason = DocumentFailure::Reason;
        // These first rows are all refused as NotPdf before rendering, and run in multipage mode
        // only.
        QTest::newRow("PostScript named .pdf") << QByteArray("%!PS-Adobe-3.0\n") << true << Reason::NotPdf;
        QTest::newRow("PostScript with a PDF header in a comment") << QByteArray("%!PS\n% %PDF-1.4\n") << true << Reason::NotPdf;
        QTest::newRow("PostScript after a blank line") << QByteArray("\n%!PS\n%PDF-1.4\n") << true << Reason::NotPdf;
        // 1100 spaces put the header past the first 1024 bytes.
        QTest::newRow("a header past the first 1024 bytes") << QByteArray(1100, ' ') + "%PDF-1.4\n" << true << Reason::NotPdf;
        // The last two kinds of input run in both output modes.
        for (const bool multipage : {false, true}) {
            const char *output = multipage ? "multipage" : "one file per page";
            QTest::addRow("DSC comments before the header, %s", output)
                << QByteArray("%%Title: invoice\n%PDF-1.4\n") << multipage << Reason::NotPdf;
            // Nothing marks it as a program, so it reaches the renderer: read as a PDF only, it
            // has no page.
            QTest::addRow("PostScript code, the header at byte 1019, %s", output)
                << codeThenLateHeader() << multipage << Reason::Damaged;
        }
    }
    void onlyAPdfReachesTheRenderer()
    {
        QFETCH(QByteArray, head);
        QFETCH(bool, multipage);
        QFETCH(DocumentFailure::Reason, reason);
        // Place the joiner with a clean run first, then send the hostile file.
        EngineRun first(m_temp);
        // The same selection the multipage rows use; this run must leave a non-empty joiner to
        // compare against later.
        first.view.select(4);
        first.view.jobs.entries = {m_in + QStringLiteral("/real.pdf")};
        first.view.outputFolder = m_out;
        first.start();
        const QByteArray joinerBefore = ReadBytes(joiner());
        QVERIFY(!joinerBefore.isEmpty());
        // The first run's output is removed, so only the second run's files are counted.
        QDir(m_out).removeRecursively();
        QVERIFY(QDir().mkpath(m_out));

        const QString marker = m_temp + QStringLiteral("/ran");
        const QString invoice = m_in + QStringLiteral("/invoice.pdf");
        QVERIFY(WriteBytes(invoice, head + hostileBody()));
        EngineRun r(m_temp);
        if (multipage)
            r.view.select(4);
        // The invoice comes first, so real.pdf, converted after it, shows the batch goes on past
        // the failure.
        r.view.jobs.entries = {invoice, m_in + QStringLiteral("/real.pdf")};
        r.view.outputFolder = m_out;
        r.start();

        // Exactly one failure message, for the invoice, then the closing Done.
        QCOMPARE(shownMessages(r.dialogs),
                 QStringList({QStringLiteral("Could not create TIFF on ") + invoice, QStringLiteral("Done.")}));
        QCOMPARE(r.view.failures.value(1).reason, reason);
        QVERIFY(!QFile::exists(marker));
        // The joiner is byte for byte as before, so the first hostile line had no effect.
        QCOMPARE(ReadBytes(joiner()), joinerBefore);
        // Nothing of it arrives, neither a drawn page nor the planted one; the real one is whole.
        QCOMPARE(FilesIn(m_out), multipage ? QStringList{"real.tif"} : QStringList({"real-001.tif", "real-002.tif"}));
        // In multipage mode real.tif holds both pages; otherwise real-002.tif holds one.
        QCOMPARE(TiffPageCount(m_out + (multipage ? QStringLiteral("/real.tif") : QStringLiteral("/real-002.tif"))),
                 multipage ? 2 : 1);
    }

    // Handed PostScript directly, the shipped script still reads it as a PDF only: it finds none,
    // writes nothing and says it failed. With and without the threshold it adds for black and white.
    void theScriptRunsNoPostScript_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<QStringList>("image");
        // Two sets of script arguments: none, and tiffg4 300 g4; every input runs with each.
        for (const QStringList &image : {QStringList(), QStringList{"tiffg4", "300", "g4"}}) {
            const QByteArray device = image.isEmpty() ? "colour" : "black and white";
            QTest::addRow("plain PostScript, %s", device.constData()) << QByteArray("%!PS\n") << image;
            QTest::addRow("DSC comments before the header, %s", device.constData())
                << QByteArray("%%Title: invoice\n%PDF-1.4\n") << image;
            QTest::addRow("PostScript code, the header at byte 1019, %s", device.constData()) << codeThenLateHeader() << image;
        }
    }
    void theScriptRunsNoPostScript()
    {
        QFETCH(QByteArray, head);
        QFETCH(QStringList, image);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QVERIFY(QFile::copy(QStringLiteral(QUORVANE_DIST_DIR "/ps/pdf2tiff2.sh"), folder.filePath(QStringLiteral("pdf2tiff2.sh"))));
        // The folder holds only the copied script and the hostile current.pdf, so any new file
        // would come from the script.
        QVERIFY(WriteBytes(folder.filePath(QStringLiteral("current.pdf")), head + hostileBody()));
        QProcess script;
        script.setWorkingDirectory(folder.path());
        script.start(QStringLiteral("/bin/sh"), QStringList{folder.filePath(QStringLiteral("pdf2tiff2.sh"))} + image);
        // Up to 60 seconds for Ghostscript to give up on the input.
        QVERIFY(script.waitForFinished(60000));
        QCOMPARE(script.exitStatus(), QProcess::NormalExit);
        // A normal exit with a non-zero code: the script itself reports the failure.
        QVERIFY(script.exitCode() != 0);
        // No page or other file was added beside the two inputs.
        QCOMPARE(FilesIn(folder.path()), QStringList({"current.pdf", "pdf2tiff2.sh"}));
        QVERIFY(!QFile::exists(m_temp + QStringLiteral("/ran")));
    }

    void leadingBytesBeforeAPdfHeaderAreAccepted_data()
    {
        QTest::addColumn<QByteArray>("junk");
        QTest::newRow("a mail gateway's line") << QByteArray("junk from a mail gateway\n");
        // A MacBinary header: 128 bytes, binary, no '%' among them.
        QByteArray macBinary(128, '\0');
        // Byte 0 stays zero and byte i is i*7 mod 256, except where that equals '%' (37, at i =
        // 115), which is written as 0xFF.
        for (int i = 1; i < macBinary.size(); ++i)
            macBinary[i] = char(i * 7 % 256 == '%' ? 0xFF : i * 7 % 256);
        QTest::newRow("a MacBinary header") << macBinary;
    }
    void leadingBytesBeforeAPdfHeaderAreAccepted()
    {
        QFETCH(QByteArray, junk);
        const QString pdf = m_in + QStringLiteral("/prefixed.pdf");
        // The junk is prepended to the bytes of real.pdf, so everything after it is a valid PDF.
        QVERIFY(WriteBytes(pdf, junk + ReadBytes(m_in + QStringLiteral("/real.pdf"))));
        EngineRun r(m_temp);
        r.view.jobs.entries = {pdf};
        r.view.outputFolder = m_out;
        r.start();
        // Only Done.: the prefixed file is accepted and both of its pages are converted.
        QCOMPARE(r.dialogs.shown, QStringList{QStringLiteral("Done.")});
        QCOMPARE(FilesIn(m_out), QStringList({"prefixed-001.tif", "prefixed-002.tif"}));
    }

    void theRendererHasATemporaryFolderOfItsOwn()
    {
        const QString record = m_dir.filePath(QStringLiteral("tmpdir.txt"));
        // arg replaces only %1, the record path; '%s' stays for printf, which writes the script's
        // TMPDIR to the record file.
        const QString program =
            programWith(QStringLiteral("recording"), QStringLiteral("printf '%s' \"$TMPDIR\" > '%1'").arg(record));
        EngineRun r(m_temp, program);
        r.view.jobs.entries = {m_in + QStringLiteral("/real.pdf")};
        r.view.outputFolder = m_out;
        r.start();
        QCOMPARE(r.dialogs.shown, QStringList{QStringLiteral("Done.")});

        const QString tmp = QString::fromUtf8(ReadBytes(record));
        // The TMPDIR the script saw must be a tmp folder inside this document's own staging
        // folder.
        QVERIFY2(QRegularExpression(QRegularExpression::escape(privateFolder()) + QStringLiteral("/run-\\w{6}/doc-\\w{6}/tmp$"))
                     .match(tmp)
                     .hasMatch(),
                 qPrintable(tmp));
        QVERIFY(!QFileInfo::exists(tmp)); // emptied and gone with the document
    }

    void twoRunsAtOnceKeepTheirOwnPages()
    {
        // The first copy's renderer is slow; the second copy runs its whole batch meanwhile.
        const QString slow = programWith(QStringLiteral("slow"), QStringLiteral("sleep 1"));
        const QString other = m_in + QStringLiteral("/other.pdf");
        // Five pages with green 200, against the green 0 checked for real.pdf, so the green byte
        // of a page's centre tells the two documents apart.
        QList<TestPage> otherPages = DistinctPages(5);
        for (TestPage &page : otherPages)
            page.green = 200;
        QVERIFY(WriteTestPdf(other, otherPages));
        const QString out2 = m_dir.filePath(QStringLiteral("out2"));
        QVERIFY(QDir().mkpath(out2));

        EngineRun first(m_temp, slow);
        first.view.jobs.entries = {m_in + QStringLiteral("/real.pdf")};
        first.view.outputFolder = m_out;
        EngineRun second(m_temp);
        second.view.jobs.entries = {other};
        second.view.outputFolder = out2;
        bool secondRan = false;
        // 300 ms in, while the first copy is still converting, the second runs its whole batch
        // inside the timer callback; first.start() has to process events for this to happen, which
        // secondRan checks.
        QTimer::singleShot(300, [&] {
            QVERIFY(first.run.IsConverting());
            second.start();
            secondRan = true;
        });
        first.start();
        QVERIFY(secondRan);

        QCOMPARE(first.dialogs.shown, QStringList{QStringLiteral("Done.")});
        QCOMPARE(second.dialogs.shown, QStringList{QStringLiteral("Done.")});
        QCOMPARE(FilesIn(m_out), QStringList({"real-001.tif", "real-002.tif"}));
        QCOMPARE(FilesIn(out2).size(), 5);
        for (int i = 0; i < 2; ++i)
            QCOMPARE(int((ReadTiffPage(m_out + QStringLiteral("/real-00%1.tif").arg(i + 1)).centrePixel >> 8) & 0xFF), 0);
        for (int i = 0; i < 5; ++i)
            QCOMPARE(int((ReadTiffPage(out2 + QStringLiteral("/other-00%1.tif").arg(i + 1)).centrePixel >> 8) & 0xFF), 200);
    }

    void linksInASharedOutputFolderAreReplacedNotFollowed_data()
    {
        QTest::addColumn<bool>("multipage");
        QTest::addColumn<QString>("plantedName");
        QTest::newRow("a page file") << false << "real-001.tif";
        QTest::newRow("the multipage file") << true << "real.tif";
    }
    void linksInASharedOutputFolderAreReplacedNotFollowed()
    {
        QFETCH(bool, multipage);
        QFETCH(QString, plantedName);
        ::chmod(QFile::encodeName(m_out).constData(), 01777);
        const QString secret = m_dir.filePath(QStringLiteral("root-only"));
        QVERIFY(WriteBytes(secret, "nobody else may change this"));
        // Owner-only read and write; the link below puts it under the name this run writes.
        QVERIFY(QFile::setPermissions(secret, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        QVERIFY(QFile::link(secret, m_out + u'/' + plantedName));

        EngineRun r(m_temp);
        if (multipage)
            r.view.select(4);
        r.view.jobs.entries = {m_in + QStringLiteral("/real.pdf")};
        r.view.outputFolder = m_out;
        r.start();

        QCOMPARE(r.dialogs.shown, QStringList{QStringLiteral("Done.")});
        // The link target is untouched, and the output name now holds a regular TIFF with the
        // expected page count.
        QCOMPARE(ReadBytes(secret), QByteArray("nobody else may change this"));
        const QFileInfo replaced(m_out + u'/' + plantedName);
        QVERIFY(!replaced.isSymLink());
        QCOMPARE(TiffPageCount(replaced.filePath()), multipage ? 2 : 1);
    }

    void aMemoryLimitStopsTheDocumentAndIsNamed()
    {
        EngineRun r(m_temp);
        // 24 << 20 is 25,165,824 bytes, named in the message as 24 MB.
        r.context.memoryLimit = qint64(24) << 20;
        r.view.jobs.entries = {m_in + QStringLiteral("/real.pdf")};
        r.view.outputFolder = m_out;
        r.start();
        QCOMPARE(r.dialogs.shown,
                 QStringList({QStringLiteral("Could not create TIFF on ") + m_in
                                  + QStringLiteral("/real.pdf (stopped at the memory limit of 24 MB)"),
                              QStringLiteral("Done.")}));
        // A document stopped at the limit leaves no output at all.
        QVERIFY(FilesIn(m_out).isEmpty());

        // the default leaves room for every real document
        EngineRun normal(m_temp);
        normal.view.jobs.entries = {m_in + QStringLiteral("/real.pdf")};
        normal.view.outputFolder = m_out;
        normal.start();
        QCOMPARE(normal.dialogs.shown, QStringList{QStringLiteral("Done.")});
    }

    void anOutputFolderThatReadsAsAnOption_data()
    {
        QTest::addColumn<bool>("multipage");
        QTest::newRow("one file per page") << false;
        QTest::newRow("multipage") << true;
    }
    void anOutputFolderThatReadsAsAnOption()
    {
        QFETCH(bool, multipage);
        const QString before = QDir::currentPath();
        // With m_dir as the working directory, "-o" is a relative output folder whose name begins
        // with a dash.
        QVERIFY(QDir::setCurrent(m_dir.path()));
        QDir(QStringLiteral("-o")).removeRecursively();
        QVERIFY(QDir().mkdir(QStringLiteral("-o")));
        EngineRun r(m_temp);
        if (multipage)
            r.view.select(4);
        r.view.jobs.entries = {m_in + QStringLiteral("/real.pdf")};
        r.view.outputFolder = QStringLiteral("-o");
        r.start();
        // Restored before any check, so a failing one does not leave the process in m_dir.
        QDir::setCurrent(before);
        QCOMPARE(r.dialogs.shown, QStringList{QStringLiteral("Done.")});
        QCOMPARE(FilesIn(m_dir.filePath(QStringLiteral("-o"))),
                 multipage ? QStringList{"real.tif"} : QStringList({"real-001.tif", "real-002.tif"}));
    }

    void aNameTooLongIsReportedOnce()
    {
        // 248 characters: the input name with ".pdf" is 252 and fits, but the first page's name
        // with "-001.tif" is 256, one over the common 255 limit.
        const QString name = QString(248, u'n');
        const QString pdf = m_in + u'/' + name + QStringLiteral(".pdf");
        QVERIFY(QFile::copy(m_in + QStringLiteral("/real.pdf"), pdf));
        EngineRun r(m_temp);
        r.view.jobs.entries = {pdf};
        r.view.outputFolder = m_out;
        r.start();
        // Removed at once, so the overlong file does not stay in m_in for later tests.
        QFile::remove(pdf);
        QCOMPARE(r.dialogs.reports.size(), 1);
        QVERIFY2(r.dialogs.reports[0].startsWith(QStringLiteral("File name too long for the file system: ") + m_out + u'/'
                                                 + name + QStringLiteral("-001.tif")),
                 qPrintable(r.dialogs.reports[0]));
        // Done. still closes the batch after the report.
        QCOMPARE(r.dialogs.shown.last(), QStringLiteral("Done."));
    }

    void aTemporaryFolderThatRunsNoPrograms_data()
    {
        QTest::addColumn<bool>("installed"); // a joiner beside the program
        QTest::newRow("joiner installed beside the program") << true;
        QTest::newRow("only the carried joiner") << false;
    }
    void aTemporaryFolderThatRunsNoPrograms()
    {
        QFETCH(bool, installed);
        const QString noexec = m_dir.filePath(QStringLiteral("noexec"));
        QVERIFY(QDir().mkpath(noexec));
        // Needs the right to mount; without it the test is skipped.
        if (QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                                        QStringLiteral("noexec,size=64m"), QStringLiteral("tmpfs"), noexec})
            != 0)
            QSKIP("cannot mount a file system here");
        // The guard unmounts on every way out, including a failed check.
        const auto unmount = qScopeGuard([&] { QProcess::execute(QStringLiteral("umount"), {noexec}); });

        // An empty `before` leaves the shipped script's lines as they are.
        const QString program = programWith(installed ? QStringLiteral("withjoiner") : QStringLiteral("withoutjoiner"), {});
        if (installed)
            QVERIFY(QFile::copy(QStringLiteral(TIFFJOIN_BINARY), program + u'/' + InstalledConverterName()));
        {
            // The inner block ends the EngineRun before the guard unmounts its temporary area.
            EngineRun r(noexec, program);
            r.view.select(4);
            r.view.jobs.entries = {m_in + QStringLiteral("/real.pdf")};
            r.view.outputFolder = m_out;
            r.start();
            if (installed) {
                QCOMPARE(r.dialogs.shown, QStringList{QStringLiteral("Done.")});
                QCOMPARE(TiffPageCount(m_out + QStringLiteral("/real.tif")), 2);
            } else {
                // said plainly, with the folder, instead of failing without a reason
                QCOMPARE(r.dialogs.reports.size(), 1);
                // The report names the noexec folder and the private folder inside it.
                QVERIFY2(r.dialogs.reports.last().contains(QStringLiteral("cannot run from ")
                                                           + noexec + QStringLiteral("/quorvane-")),
                         qPrintable(r.dialogs.reports.last()));
                QCOMPARE(shownMessages(r.dialogs),
                         QStringList({QStringLiteral("Could not create TIFF on ") + m_in + QStringLiteral("/real.pdf"),
                                      QStringLiteral("Done.")}));
                QVERIFY(FilesIn(m_out).isEmpty());
            }
        }
    }

    void nothingOfADocumentStaysInTheTemporaryFolder()
    {
        {
            EngineRun r(m_temp);
            // One document that converts and one that is missing, so cleanup after a success and
            // after a failure are both covered.
            r.view.jobs.entries = {m_in + QStringLiteral("/real.pdf"), m_in + QStringLiteral("/missing.pdf")};
            r.view.outputFolder = m_out;
            r.start();
        }
        QStringList left;
        // Top level only, hidden entries included, keeping just the names.
        QDirIterator it(privateFolder(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        while (it.hasNext())
            left.append(it.next().section(u'/', -1));
        // Only the joiner may remain in the private folder; anything else is a leftover.
        left.removeAll(ConverterFileName());
        QCOMPARE(left, QStringList());
    }
};

// A QCoreApplication main that runs each private slot in turn, with init before each one.
QTEST_GUILESS_MAIN(TestIsolation)
#include "tst_isolation.moc"
