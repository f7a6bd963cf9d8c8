/*
 * Tests productions made by the main window from end to end. WindowFixture loads the window with
 * the rendering script copied into its program folder; the window turns the documents in its job
 * list into numbered single-page TIFF images, text files and load files under DATA, and reports
 * each document's result in the list. Tests drive it through the Production button and a live
 * ProductionDialog (pressProduction), or call produce() with ProductionSettings directly. The
 * folder is then checked with ValidateProduction, ReadTiffPage and byte comparisons, together with
 * the messages the fake dialogs recorded. Folders that already hold files raise a choice answered
 * from choiceAnswers, and one test compares the window's output with the command-line converter's.
 */
#include "enginerun.h"
#include "joblistmodel.h"
#include "productiondialog.h"
#include "productionvalidator.h"
#include "testpdf.h"
#include "tifftools.h"
#include "windowfixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <functional>

// Productions from the window: "Production..." asks what it is to be, and the list's documents
// become numbered single pages with load files, each document's result in the status column.
class TestWindowProduction : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // The input folder in m_dir, made once in initTestCase with a.pdf (two pages), b.pdf (one
    // page) and damaged.pdf.
    QString m_in;

    QString pdf(const char *name) const { return m_in + u'/' + QString::fromLatin1(name); }

    // A window that renders with the shipped script, its temporary folder in the fixture's.
    static Form1 &window(WindowFixture &f)
    {
        // The script is copied into the fixture's program folder before load, so the window finds
        // it there.
        f.writeFile(QStringLiteral("ps/pdf2tiff2.sh"), ReadBytes(QStringLiteral(QUORVANE_DIST_DIR "/ps/pdf2tiff2.sh")));
        Form1 &w = f.load();
        // Rendering's temporary files go to a folder inside the fixture's scratch space.
        QDir().mkpath(f.scratch(QStringLiteral("temp")));
        w.engine().setTempFolder(f.scratch(QStringLiteral("temp")));
        return w;
    }

    static ProductionSettings settings(const QString &folder)
    {
        ProductionSettings s;
        s.folder = folder;
        // Prefix ABC, first number 1, nine digits: the first page is named ABC000000001.
        s.numbers = {QStringLiteral("ABC"), 1, 9};
        return s;
    }

    // Presses "Production...", and while the dialog is open lets `fill` set it and presses Produce.
    static void pressProduction(Form1 &w, const std::function<void(ProductionDialog &)> &fill)
    {
        // Guards against filling the dialog twice should the timer fire again while it closes.
        bool answered = false;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto *dialog = qobject_cast<ProductionDialog *>(QApplication::activeModalWidget());
            if (!dialog || answered)
                return;
            answered = true;
            fill(*dialog);
            dialog->produceButton()->click();
        });
        // Polls every 20 ms, since the button's click blocks in the dialog's event loop until
        // Produce is pressed.
        watch.start(20);
        w.pushButton(8)->click();
        // Fails the test if the dialog never appeared.
        QVERIFY(answered);
    }

    // Every file under the folder with its bytes' digest, to tell that nothing was written.
    static QMap<QString, QByteArray> contents(const QString &folder)
    {
        QMap<QString, QByteArray> files;
        // Hidden and system files and every subfolder count, so a write anywhere in the folder
        // changes the map.
        QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // SHA-256 digests keyed by full path; comparing two maps catches files added, removed
            // or changed.
            files.insert(path, QCryptographicHash::hash(ReadBytes(path), QCryptographicHash::Sha256));
        }
        return files;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_in = m_dir.filePath(QStringLiteral("in"));
        QVERIFY(QDir().mkpath(m_in));
        QVERIFY(WriteTestPdf(pdf("a.pdf"), 2));
        QVERIFY(WriteTestPdf(pdf("b.pdf"), 1));
        // A PDF header and a catalog that points at a page tree the file does not hold, so
        // rendering it fails.
        QVERIFY(WriteBytes(pdf("damaged.pdf"), "%PDF-1.4\n1 0 obj << /Type /Catalog /Pages 2 0 R >>\n"));
    }

    // Every page whatever the pages box says; the damaged document fails in its row and takes no
    // numbers; the pages are the window's kind, black and white at 300 dpi for the colour default.
    void producesTheListFromTheWindow_data()
    {
        QTest::addColumn<QString>("profile");
        // Expected in every image: 1 bit with TIFF compression 4 (CCITT Group 4) at 300 dpi for
        // the colour default, or 8 bits with compression 5 (LZW) at the window's 150 dpi for
        // greyscale.
        QTest::addColumn<int>("bits");
        QTest::addColumn<int>("compression");
        QTest::addColumn<float>("dpi");
        QTest::addColumn<QString>("pagesText");
        QTest::newRow("colour: black and white")
            << "Colour" << 1 << 4 << 300.0f << "Pages: black and white, Group 4, 300 dpi unless another kind is chosen in the window.";
        QTest::newRow("greyscale as chosen") << "Greyscale" << 8 << 5 << 150.0f << "Pages: greyscale, 150 dpi, as chosen in the window.";
    }

    void producesTheListFromTheWindow()
    {
        QFETCH(QString, profile);
        QFETCH(int, bits);
        QFETCH(int, compression);
        QFETCH(float, dpi);
        QFETCH(QString, pagesText);
        WindowFixture f;
        Form1 &w = window(f);
        w.profileBox()->setCurrentText(profile);
        w.resolutionBox()->setValue(150);
        // The pages box says 2, yet every page is produced, so a.pdf still gives two pages.
        w.pagesBox()->setText(QStringLiteral("2"));
        // The damaged document then fails without ending the run, and b.pdf is still produced.
        w.dontStopBox()->click();
        w.jobListModel()->append({pdf("a.pdf"), pdf("damaged.pdf"), pdf("b.pdf")});
        const QString folder = f.scratch(QStringLiteral("prod"));

        // Records the button's enabled state at every change in the list, to show it stays off
        // while the production runs.
        QList<bool> enabledDuringRun;
        connect(w.jobListModel(), &QAbstractItemModel::dataChanged, &w,
                [&] { enabledDuringRun.append(w.pushButton(8)->isEnabled()); });
        QString shownPages;
        pressProduction(w, [&](ProductionDialog &d) {
            // The dialog's pages line, found by its objectName.
            shownPages = d.findChild<QLabel *>(QStringLiteral("ProductionPages"))->text();
            d.folderBox()->setText(folder);
            d.prefixBox()->setText(QStringLiteral("ABC"));
        });
        QCOMPARE(shownPages, pagesText);

        // Start 1 and nine digits, which the dialog opened with, since only folder and prefix were
        // filled.
        const ProductionValidation v = ValidateProduction(folder, QStringLiteral("ABC"), 1, 9);
        QVERIFY2(v.problems.isEmpty(), qPrintable(v.problems.join(u'\n')));
        // Two documents: the damaged one is not among the production's documents.
        QCOMPARE(v.documents.size(), 2);
        QCOMPARE(v.documents[0].begin, QStringLiteral("ABC000000001"));
        QCOMPARE(v.documents[0].end, QStringLiteral("ABC000000002"));
        QCOMPARE(v.documents[1].begin, QStringLiteral("ABC000000003")); // none taken by the damaged one
        // Paths in the load files' form, with backslashes, in folder 001.
        QCOMPARE(v.images, QStringList({"IMAGES\\001\\ABC000000001.tif", "IMAGES\\001\\ABC000000002.tif",
                                        "IMAGES\\001\\ABC000000003.tif"}));
        QVERIFY(QFileInfo::exists(folder + QStringLiteral("/DATA/ABC.opt")));
        QVERIFY(QFileInfo::exists(folder + QStringLiteral("/DATA/ABC.dat")));
        QVERIFY(QFileInfo::exists(folder + QStringLiteral("/TEXT/001/ABC000000001.txt")));
        for (const QString &image : v.images) {
            // Backslashes turned into slashes to reach the file on this system.
            const TiffPage page = ReadTiffPage(folder + u'/' + QString(image).replace(u'\\', u'/'));
            QCOMPARE(page.bitsPerSample, bits);
            QCOMPARE(page.compression, compression);
            QCOMPARE(page.xResolution, dpi);
        }
        const QByteArray failed = ReadBytes(folder + QStringLiteral("/DATA/ABC-failed.txt"));
        // The failed list starts with the damaged document's path and a tab, the reason following.
        QVERIFY2(failed.startsWith(pdf("damaged.pdf").toUtf8() + '\t'), failed.constData());

        // Rows count from 1 in the order appended: a.pdf, damaged.pdf, b.pdf.
        QCOMPARE(w.jobListModel()->status(1), QStringLiteral("Done, 2 pages"));
        QVERIFY2(w.jobListModel()->status(2).startsWith(QStringLiteral("Failed: ")), qPrintable(w.jobListModel()->status(2)));
        QCOMPARE(w.jobListModel()->status(3), QStringLiteral("Done, 1 page"));
        QVERIFY(!enabledDuringRun.isEmpty());
        // Never enabled during the run, and enabled again once it is over.
        QVERIFY(!enabledDuringRun.contains(true));
        QVERIFY(w.pushButton(8)->isEnabled());
        // Two documents and three pages, with the failed one counted apart.
        QCOMPARE(f.dialogs->shown.constLast(),
                 QStringLiteral("Production written to %1: 2 documents, 3 pages; 1 failed (see %1/DATA/ABC-failed.txt).")
                     .arg(folder));
    }

    // A folder that holds a production already: resume it (what it finished is not made again),
    // start it over with the choices made now, or leave it as it is.
    void aFolderHoldingAProductionAsks_data()
    {
        // The answers the choice box gives in turn; with an empty list the box closes without an
        // answer.
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<QString>("firstStatus"); // "": nothing written, nothing told
        QTest::newRow("resume") << QList<int>{0} << "Already produced";
        QTest::newRow("start over") << QList<int>{1} << "Done, 2 pages";
        QTest::newRow("cancel") << QList<int>{2} << "";
        QTest::newRow("closed") << QList<int>{} << "";
    }

    void aFolderHoldingAProductionAsks()
    {
        QFETCH(QList<int>, answers);
        QFETCH(QString, firstStatus);
        WindowFixture f;
        Form1 &w = window(f);
        const QString folder = f.scratch(QStringLiteral("prod"));
        w.jobListModel()->append(QStringList{pdf("a.pdf")});
        // A first production of a.pdf alone, taking numbers 1 and 2.
        w.produce(settings(folder));
        QVERIFY(ValidateProduction(folder, QStringLiteral("ABC"), 1, 9).problems.isEmpty());
        // The folder as the first production left it, to show that Cancel or closing writes
        // nothing.
        const QMap<QString, QByteArray> before = contents(folder);

        // Clears a.pdf's status so that only the second run sets it.
        w.jobListModel()->setStatus(1, QString());
        w.jobListModel()->append(QStringList{pdf("b.pdf")});
        f.dialogs->shown.clear();
        f.dialogs->choiceAnswers = answers;
        // The second production into the same folder, now with b.pdf after a.pdf.
        w.produce(settings(folder));

        QCOMPARE(f.dialogs->shown.value(0),
                 QStringLiteral("CHOICE: %1 already holds a production.\n\nResume it: go on after the documents it has "
                                "finished, with their numbers.\nStart over: take it out and begin again with these "
                                "choices. [Resume|Start over|Cancel]")
                     .arg(folder));
        // Resume leaves a.pdf as produced before ("Already produced"); Start over renders it again
        // ("Done, 2 pages").
        QCOMPARE(w.jobListModel()->status(1), firstStatus);
        if (firstStatus.isEmpty()) {
            QCOMPARE(f.dialogs->shown.size(), 1);
            // Cancel and closing leave every file exactly as it was.
            QCOMPARE(contents(folder), before);
            QCOMPARE(w.jobListModel()->status(2), QString());
            return;
        }
        const ProductionValidation v = ValidateProduction(folder, QStringLiteral("ABC"), 1, 9);
        QVERIFY2(v.problems.isEmpty(), qPrintable(v.problems.join(u'\n')));
        QCOMPARE(v.documents.size(), 2);
        // Either way b.pdf begins at 3, after a.pdf's two pages.
        QCOMPARE(v.documents[1].begin, QStringLiteral("ABC000000003"));
        QCOMPARE(w.jobListModel()->status(2), QStringLiteral("Done, 1 page"));
        QCOMPARE(f.dialogs->shown.constLast(),
                 QStringLiteral("Production written to %1: 2 documents, 3 pages.").arg(folder));
    }

    // Resumed, a document that failed before the production was interrupted is failed again in
    // its row, with the reason it failed with then, and not rendered again; only the documents
    // the production placed read "Already produced".
    void aDocumentThatFailedBeforeResumesFailed()
    {
        WindowFixture f;
        Form1 &w = window(f);
        w.dontStopBox()->click();
        const QString folder = f.scratch(QStringLiteral("prod"));
        w.jobListModel()->append({pdf("a.pdf"), pdf("damaged.pdf")});
        w.produce(settings(folder));
        // The reason the damaged document failed with the first time.
        const QString failedThen = w.jobListModel()->status(2);
        QVERIFY2(failedThen.startsWith(QStringLiteral("Failed: ")), qPrintable(failedThen));
        // The failed list as the first run wrote it.
        const QByteArray report = ReadBytes(folder + QStringLiteral("/DATA/ABC-failed.txt"));

        // Both statuses cleared, so only the resumed run sets them.
        w.jobListModel()->setStatus(1, QString());
        w.jobListModel()->setStatus(2, QString());
        w.jobListModel()->append(QStringList{pdf("b.pdf")});
        QStringList damagedStatuses;
        // Every status the damaged row takes during the resumed run, in order.
        connect(w.jobListModel(), &QAbstractItemModel::dataChanged, &w, [&] {
            if (!w.jobListModel()->status(2).isEmpty())
                damagedStatuses.append(w.jobListModel()->status(2));
        });
        f.dialogs->shown.clear();
        f.dialogs->choiceAnswers = {0}; // Resume
        w.produce(settings(folder));

        QCOMPARE(w.jobListModel()->status(1), QStringLiteral("Already produced"));
        // The same text as the first run, reason included.
        QCOMPARE(w.jobListModel()->status(2), failedThen);
        QCOMPARE(damagedStatuses.first(), failedThen); // told so at once, never "Waiting" or "Converting"
        QCOMPARE(w.jobListModel()->status(3), QStringLiteral("Done, 1 page"));
        QCOMPARE(ReadBytes(folder + QStringLiteral("/DATA/ABC-failed.txt")), report); // failed once, not twice
        const ProductionValidation v = ValidateProduction(folder, QStringLiteral("ABC"), 1, 9);
        QVERIFY2(v.problems.isEmpty(), qPrintable(v.problems.join(u'\n')));
        QCOMPARE(v.documents.size(), 2);
        QCOMPARE(f.dialogs->shown.constLast(),
                 QStringLiteral("Production written to %1: 2 documents, 3 pages; 1 failed (see %1/DATA/ABC-failed.txt).")
                     .arg(folder));
    }

    // The same documents and choices make the same production from the window and from the
    // command line: the load files byte for byte, and images that show the same in the same kind.
    void theWindowAndTheCommandLineMakeTheSameProduction_data()
    {
        QTest::addColumn<QString>("windowProfile");
        QTest::addColumn<QStringList>("options");
        QTest::newRow("colour default: black and white") << "Colour" << QStringList{};
        QTest::newRow("greyscale at 150 dpi") << "Greyscale" << QStringList{"--profile", "greyscale", "--resolution", "150"};
    }

    void theWindowAndTheCommandLineMakeTheSameProduction()
    {
        QFETCH(QString, windowProfile);
        QFETCH(QStringList, options);
        WindowFixture f;
        Form1 &w = window(f);
        w.profileBox()->setCurrentText(windowProfile);
        w.resolutionBox()->setValue(150);
        w.dontStopBox()->click();
        const QStringList documents{pdf("a.pdf"), pdf("damaged.pdf"), pdf("b.pdf")};
        w.jobListModel()->append(documents);
        const QString fromWindow = f.scratch(QStringLiteral("window"));
        ProductionSettings s = settings(fromWindow);
        // Start 41, six digits and a stamp text, the same choices passed to the converter below.
        s.numbers = {QStringLiteral("ABC"), 41, 6};
        s.stampText = QStringLiteral("CONFIDENTIAL");
        w.produce(s);

        const QString fromCommandLine = f.scratch(QStringLiteral("cli"));
        QDir().mkpath(f.scratch(QStringLiteral("clitemp")));
        // The converter runs as its own process with its own temporary and configuration folders,
        // so it reads neither the window's settings nor the user's.
        QProcess cli;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TMPDIR"), f.scratch(QStringLiteral("clitemp")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), f.scratch(QStringLiteral("cliconfig")));
        cli.setProcessEnvironment(env);
        cli.start(QStringLiteral(QUORVANE_CONVERT),
                  QStringList{"--production", fromCommandLine, "--prefix", "ABC", "--start", "41", "--digits", "6",
                              "--stamp-text", "CONFIDENTIAL", "-q"}
                      + options + documents);
        QVERIFY(cli.waitForFinished(300000));
        QCOMPARE(cli.exitCode(), 1); // the damaged document failed

        // The load files and the failed list must match byte for byte; each must also be
        // non-empty, so that two missing files cannot compare equal.
        for (const char *file : {"/DATA/ABC.opt", "/DATA/ABC.dat", "/DATA/ABC-failed.txt"}) {
            const QByteArray window = ReadBytes(fromWindow + QString::fromLatin1(file));
            QVERIFY2(!window.isEmpty(), file);
            QVERIFY2(window == ReadBytes(fromCommandLine + QString::fromLatin1(file)), file);
        }
        // Three images, numbered from 41 with six digits.
        const ProductionValidation v = ValidateProduction(fromWindow, QStringLiteral("ABC"), 41, 6);
        QVERIFY2(v.problems.isEmpty(), qPrintable(v.problems.join(u'\n')));
        QCOMPARE(v.images.size(), 3);
        for (const QString &image : v.images) {
            const QString relative = QString(image).replace(u'\\', u'/');
            const TiffPage a = ReadTiffPage(fromWindow + u'/' + relative);
            const TiffPage b = ReadTiffPage(fromCommandLine + u'/' + relative);
            QCOMPARE(a.bitsPerSample, b.bitsPerSample);
            QCOMPARE(a.compression, b.compression);
            QCOMPARE(a.xResolution, b.xResolution);
            // The images are compared by their content digest, not by their file bytes.
            QCOMPARE(TiffContentDigest(fromWindow + u'/' + relative), TiffContentDigest(fromCommandLine + u'/' + relative));
        }
    }

    // Production folders that no production of ours recorded: written into only when the user
    // says so, and a file already there is kept.
    void foldersWithoutARecordAsk()
    {
        WindowFixture f;
        Form1 &w = window(f);
        const QString folder = f.scratch(QStringLiteral("prod"));
        // An IMAGES folder holding a file of someone else's, with no production recorded in it.
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/IMAGES")));
        QVERIFY(WriteBytes(folder + QStringLiteral("/IMAGES/notes.txt"), "theirs"));
        w.jobListModel()->append(QStringList{pdf("b.pdf")});
        // Answer 0 is "Write into it".
        f.dialogs->choiceAnswers = {0};
        w.produce(settings(folder));

        QCOMPARE(f.dialogs->shown.value(0),
                 QStringLiteral("CHOICE: %1 already holds IMAGES, DATA or TEXT folders.\n\nWrite into it: a new "
                                "production beside what is there (files of the same name are not replaced). "
                                "[Write into it|Cancel]")
                     .arg(folder));
        QCOMPARE(w.jobListModel()->status(1), QStringLiteral("Done, 1 page"));
        // The file already there is kept unchanged.
        QCOMPARE(ReadBytes(folder + QStringLiteral("/IMAGES/notes.txt")), QByteArray("theirs"));
        QVERIFY(QFileInfo::exists(folder + QStringLiteral("/IMAGES/001/ABC000000001.tif")));
        QCOMPARE(f.dialogs->shown.constLast(), QStringLiteral("Production written to %1: 1 document, 1 page.").arg(folder));
    }

    // Productions are Ghostscript's: the button is off while Acrobat is chosen.
    void buttonFollowsTheMethod()
    {
        WindowFixture f;
        Form1 &w = f.load();
        QVERIFY(w.pushButton(8)->isEnabled());
        // option(1) turns the button off and option(2) turns it back on.
        w.option(1)->click();
        QVERIFY(!w.pushButton(8)->isEnabled());
        w.option(2)->click();
        QVERIFY(w.pushButton(8)->isEnabled());

        WindowFixture acrobat;
        // With these two options stored, the window starts with the button off.
        acrobat.store({{QStringLiteral("Option1"), QStringLiteral("True")}, {QStringLiteral("Option2"), QStringLiteral("False")}});
        QVERIFY(!acrobat.load().pushButton(8)->isEnabled());
    }

    // Nothing to produce: said, and no folder made.
    void anEmptyListMakesNothing()
    {
        WindowFixture f;
        Form1 &w = window(f);
        const QString folder = f.scratch(QStringLiteral("prod"));
        w.produce(settings(folder));
        // Only the message is shown: no choice is asked about the folder.
        QCOMPARE(f.dialogs->shown, QStringList{QStringLiteral("No files added.")});
        // The production folder is not created.
        QVERIFY(!QFileInfo::exists(folder));
    }
};

QTEST_MAIN(TestWindowProduction)
#include "tst_windowproduction.moc"
