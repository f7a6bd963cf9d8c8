/*
 * Tests the folder scan behind PushButton4_Click. Fake dialogs answer the extension prompt and the
 * folder browser. The tests then check which files reach the job list and in what order, the
 * messages and pointer changes shown, and the answers saved for the next press. One shared tree of
 * files, links, and hidden, locked and non-UTF-8 names is built once in initTestCase. Each test
 * makes its own Scan, and init deletes the settings file, so nothing stored carries over. Other
 * tests cover how often the window runs during a scan, attributes of single paths, unsafe
 * characters and raw name bytes.
 */
#include "fileattributes.h"
#include "folderscan.h"
#include "joblistmodel.h"
#include "namebytes.h"
#include "runtimeerror.h"
#include "settingsstore.h"
#include "subfolders.h"

#include "fakedialogs.h"
#include "fakeview.h"
#include "testtree.h"
#include "unprivileged.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>
#include <optional>

#include <sys/stat.h>

// Registers std::optional<QString> with the meta-type system so QTest can hold it in a data
// column, where an empty optional stands for a cancelled prompt.
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// The exact text the extension prompt must show; FakeDialogs records it in shown with the prefix
// "INPUT: ".
const QString Prompt = QStringLiteral(
    "Enter file extension to load:\r\r(* for all files, txt for all txt files, doc for all doc files, etc.)");

QString stored(const QString &key)
{
    return GetSetting(key, QStringLiteral("<absent>"));
}

// The message that tells of files not added for their names, listing them as shown.
QString notTextMessage(int count, const QStringList &shown)
{
    // The count comes first, then two carriage returns, then the names joined by single carriage
    // returns; for 2 with the names x and y the text ends "convert them.\r\rx\ry".
    return QStringLiteral("%1 file(s) were not added: their names are not valid UTF-8. Rename them to convert them.\r\r")
               .arg(count)
        + shown.join(u'\r');
}

} // namespace

class TestFolderScan : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestTree> m_tree;
    QTemporaryDir m_settingsDir;

    // Maps names relative to the shared tree to absolute paths in the same order, so expected
    // lists compare directly with the job list's entries.
    QStringList under(const QStringList &relative) const
    {
        QStringList paths;
        for (const QString &r : relative)
            paths.append(m_tree->path(r));
        return paths;
    }

    // The fakes one press works on. dialogs holds queued answers and records what was shown, jobs
    // is the list the scan appends to, and window records pointer changes.
    struct Scan
    {
        FakeDialogs dialogs;
        JobListModel jobs;
        FakeView window;
    };
    // Presses the button with these answers.
    void press(Scan &scan, std::optional<QString> extension, const QString &folder)
    {
        // The extension answer is always queued, std::nullopt included, since the prompt comes
        // first. A folder answer is queued only when given, so an empty folder leaves the browser
        // unanswered, as the cancelled-folder test needs.
        scan.dialogs.inputAnswers.append(extension);
        if (!folder.isEmpty())
            scan.dialogs.folderAnswers.append(folder);
        PushButton4_Click(scan.dialogs, scan.jobs, scan.window);
    }

private slots:
    void initTestCase()
    {
        // The settings stay readable and writable during a look as another user.
        QVERIFY(m_settingsDir.isValid());
        ::chmod(QFile::encodeName(m_settingsDir.path()).constData(), 0777);
        UseSettingsFile(m_settingsDir.filePath(QStringLiteral("settings.ini")));

        m_tree = std::make_unique<TestTree>();
        TestTree &t = *m_tree;
        QVERIFY(t.isValid());
        // Each name tests one rule. B.PDF is an extension in other case and noext has none.
        // ~lock.pdf and .hidden.pdf are files the scan skips. what? and the accented folder are
        // names the walk must still enter, and locked is a folder that cannot be listed.
        for (const char *name : {"a.pdf", "B.PDF", "notes.txt", "noext", "~lock.pdf", ".hidden.pdf", "A/a1.pdf",
                                 "A/A1/deep.pdf", "A/A1/deep.tif", "B/b.pdf", "B/b.doc", ".hiddenfolder/h.pdf",
                                 "what?/q.pdf", "Été ünïcødé/résumé.pdf", "locked/l.pdf", "locked/inner/i.pdf"})
            t.file(QString::fromUtf8(name));
        t.file(QStringLiteral(".kept.pdf"), 0444); // hidden and read-only: not the value of a hidden file
        t.link(QStringLiteral("alias.pdf"), QStringLiteral("a.pdf"));
        t.link(QStringLiteral("linkB"), QStringLiteral("B"));           // a second way to a folder
        t.link(QStringLiteral("loop"), QStringLiteral("."));            // back to the root
        t.link(QStringLiteral("A/A1/up"), QStringLiteral("../.."));     // a deeper loop
        QVERIFY(QDir().mkpath(t.path() + QStringLiteral("-outside")));
        // ext and A/ext2 both lead to the same folder outside the tree. The expected lists hold
        // only ext/o.pdf, reached first by the breadth-first walk. In the same way B is listed,
        // while linkB, loop and A/A1/up add nothing.
        t.link(QStringLiteral("ext"), t.path() + QStringLiteral("-outside"));
        t.link(QStringLiteral("A/ext2"), t.path() + QStringLiteral("-outside"));
        QFile outside(t.path() + QStringLiteral("-outside/o.pdf"));
        QVERIFY(outside.open(QIODevice::WriteOnly));
        outside.close();
        // rawFile makes the path from bytes as given, so these names do not decode as UTF-8; the
        // one under a folder checks that paths through such a folder are told of too.
        t.rawFile("bad\xff/x.pdf"); // a folder name that is not text
        t.rawFile("bad\xfe.pdf");
        // Locked last, after its files were made, since nothing could be created inside once the
        // folder has no permissions; no expected list holds anything under locked.
        t.folder(QStringLiteral("locked"), 0);
    }

    void cleanupTestCase()
    {
        if (m_tree)
            QDir(m_tree->path() + QStringLiteral("-outside")).removeRecursively();
    }

    void init()
    {
        // Without this file no Extension or LastFolder is stored, which is why a first press
        // offers "pdf" as the default.
        QFile::remove(m_settingsDir.filePath(QStringLiteral("settings.ini")));
    }

    void appendsTheTreeFolderByFolder_data()
    {
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QStringList>("notText"); // told of at the end, never added

        // Folders breadth first, each level in name order; within a folder, files in name order.
        const QStringList pdf{".kept.pdf", "B.PDF", "a.pdf", "alias.pdf", ".hiddenfolder/h.pdf", "A/a1.pdf",
                              "B/b.pdf", "ext/o.pdf", "what?/q.pdf", "Été ünïcødé/résumé.pdf", "A/A1/deep.pdf"};
        // The file and the folder whose names are not UTF-8, each byte shown as \xHH.
        const QStringList notText{"bad\\xfe.pdf", "bad\\xff/x.pdf"};
        QTest::newRow("pdf") << "pdf" << "" << pdf << notText;
        QTest::newRow("pdf, folder chosen with a trailing separator") << "pdf" << "/" << pdf << notText;
        QTest::newRow("upper case extension") << "PDF" << "" << pdf << notText;
        // Every file adds noext, notes.txt, B/b.doc and A/A1/deep.tif, but the hidden writable
        // file and the lock file still stay out.
        QTest::newRow("every file") << "*" << ""
                                    << QStringList{".kept.pdf", "B.PDF", "a.pdf", "alias.pdf", "noext", "notes.txt",
                                                   ".hiddenfolder/h.pdf", "A/a1.pdf", "B/b.doc", "B/b.pdf",
                                                   "ext/o.pdf", "what?/q.pdf", "Été ünïcødé/résumé.pdf",
                                                   "A/A1/deep.pdf", "A/A1/deep.tif"}
                                    << notText;
        // Both names that are not UTF-8 end in .pdf, so with doc they would not have been added
        // and no message is shown.
        QTest::newRow("doc") << "doc" << "" << QStringList{"B/b.doc"} << QStringList{};
        // Choosing the unlistable folder itself adds nothing and reports nothing, yet the pointer
        // changes and both settings are still saved.
        QTest::newRow("unlistable folder chosen") << "*" << "locked" << QStringList{} << QStringList{};
    }
    void appendsTheTreeFolderByFolder()
    {
        QFETCH(QString, extension);
        QFETCH(QString, chosen);
        QFETCH(QStringList, expected);
        QFETCH(QStringList, notText);

        UnprivilegedLook look;
        // Both checks run under the switched identity: the tree itself must be listable and the
        // locked folder must not be, or the expectations cannot hold.
        if (UnprivilegedLook::locks(m_tree->path()))
            QSKIP("the test tree cannot be entered as another user here");
        if (!UnprivilegedLook::locks(m_tree->path(QStringLiteral("locked"))))
            QSKIP("folder permissions do not bind here");

        Scan scan;
        const QString folder = chosen == u"/" ? m_tree->path() + u'/' : m_tree->path(chosen);
        press(scan, extension, folder);

        QCOMPARE(scan.jobs.entries(), under(expected));
        QCOMPARE(scan.dialogs.reports, QStringList());
        // After the prompts, one message for the names that are not UTF-8, if any.
        QCOMPARE(scan.dialogs.shown.mid(2),
                 notText.isEmpty() ? QStringList() : QStringList{notTextMessage(int(notText.size()), under(notText))});
        QCOMPARE(scan.window.pointers, (QList<Pointer>{Pointer::Hourglass, Pointer::Default}));
        QCOMPARE(stored(QStringLiteral("Extension")), extension);
        QCOMPARE(stored(QStringLiteral("LastFolder")), folder);
    }

    void emptyOrCancelledExtensionEndsAtOnce_data()
    {
        QTest::addColumn<std::optional<QString>>("answer");
        QTest::newRow("cancel") << std::optional<QString>();
        QTest::newRow("empty") << std::optional<QString>(QString());
    }
    void emptyOrCancelledExtensionEndsAtOnce()
    {
        QFETCH(std::optional<QString>, answer);
        SaveSetting(QStringLiteral("Extension"), QStringLiteral("txt"));

        Scan scan;
        press(scan, answer, m_tree->path());

        // Only the prompt appears, offering the stored "txt". The empty answer does not replace
        // it, and no pointer change shows the walk never began.
        QCOMPARE(scan.dialogs.shown, QStringList{QStringLiteral("INPUT: ") + Prompt});
        QCOMPARE(scan.dialogs.inputDefaults, QStringList{QStringLiteral("txt")});
        QCOMPARE(stored(QStringLiteral("Extension")), QStringLiteral("txt"));
        QCOMPARE(scan.jobs.count(), 0);
        QVERIFY(scan.window.pointers.isEmpty());
    }

    void cancelledFolderKeepsTheExtensionOnly()
    {
        SaveSetting(QStringLiteral("LastFolder"), QStringLiteral("/last/place"));

        Scan scan;
        press(scan, QStringLiteral("doc"), QString());

        QCOMPARE(scan.dialogs.inputDefaults, QStringList{QStringLiteral("pdf")}); // the first time
        QCOMPARE(scan.dialogs.shown.last(), QStringLiteral("BROWSE: Please select folder:"));
        QCOMPARE(scan.dialogs.browseStarts, QStringList{QStringLiteral("/last/place")});
        // The extension is saved once typed, before the folder is asked for; LastFolder keeps its
        // old value, and the browser opened at it.
        QCOMPARE(stored(QStringLiteral("Extension")), QStringLiteral("doc"));
        QCOMPARE(stored(QStringLiteral("LastFolder")), QStringLiteral("/last/place"));
        QCOMPARE(scan.jobs.count(), 0);
        QVERIFY(scan.window.pointers.isEmpty());
    }

    void nextPressOffersTheLastChoices()
    {
        Scan scan;
        press(scan, QStringLiteral("doc"), m_tree->path(QStringLiteral("B")));
        QCOMPARE(scan.jobs.entries(), under({"B/b.doc"}));

        press(scan, std::nullopt, QString());
        QCOMPARE(scan.dialogs.inputDefaults, (QStringList{QStringLiteral("pdf"), QStringLiteral("doc")}));
        press(scan, QStringLiteral("doc"), QString());
        QCOMPARE(scan.dialogs.browseStarts.last(), m_tree->path(QStringLiteral("B")));
    }

    // Only files the scan would have added are told of, once for the whole scan, the first ten
    // by name; the rest are counted.
    void namesNotUtf8AreToldOfOnce()
    {
        TestTree tree;
        tree.file(QStringLiteral("good.pdf"));
        QStringList shown;
        // Letters a to f go at the top and g to l into sub, twelve names in all. shown follows
        // scan order, top folder first, so its first ten are a to j, and k and l are the two only
        // counted.
        for (char letter = 'a'; letter <= 'l'; ++letter) {
            const QByteArray name = QByteArray(1, letter) + "\xe9.pdf";
            tree.rawFile((letter < 'g' ? "" : "sub/") + name);
            shown.append(tree.path((letter < 'g' ? "" : "sub/") + QString(QChar(letter)) + QStringLiteral("\\xe9.pdf")));
        }
        tree.rawFile("caf\xe9.txt");   // another extension
        tree.rawFile(".h\xe9.pdf");    // hidden and writable: never added
        tree.rawFile("~l\xe9.pdf");    // a lock file: never added

        Scan scan;
        press(scan, QStringLiteral("pdf"), tree.path());

        QCOMPARE(scan.jobs.entries(), QStringList{tree.path(QStringLiteral("good.pdf"))});
        QCOMPARE(scan.dialogs.shown.mid(2),
                 QStringList{notTextMessage(12, shown.first(10)) + QStringLiteral("\r... and 2 more")});
        QCOMPARE(scan.window.pointers, (QList<Pointer>{Pointer::Hourglass, Pointer::Default}));
    }

    void theWindowRunsAfterEveryFolder()
    {
        TestTree tree;
        for (const char *name : {"one.pdf", "1/two.pdf", "2/three.pdf", "1/x/four.pdf"})
            tree.file(QString::fromUtf8(name));

        SetWindowRunInterval(0); // at every chance, not only once a moment has passed
        // The guard puts back the interval of 20 even when a failed QCOMPARE returns early, so
        // later tests do not run at interval 0.
        auto restore = qScopeGuard([] { SetWindowRunInterval(20); });
        Scan scan;
        QList<int> seen; // the list's length whenever the window got to run
        QTimer tick;
        // A zero-interval timer fires each time the event loop gets to run, so every firing marks
        // one turn of the window during the press.
        tick.setInterval(0);
        connect(&tick, &QTimer::timeout, this, [&] { seen.append(scan.jobs.count()); });
        tick.start();
        press(scan, QStringLiteral("pdf"), tree.path());
        tick.stop();

        QCOMPARE(scan.jobs.count(), 4);
        // Lengths 0 to 4 must all be seen: the window ran before the first file was appended and
        // again after each of the four appends.
        for (int length = 0; length <= 4; ++length)
            QVERIFY2(seen.contains(length), qPrintable(QStringLiteral("never ran at %1 entries").arg(length)));
    }

    // Every look at a folder lets the window run once; a chain of folders 400 deep must cost a
    // bounded number of looks per folder, not a number that grows with the depth.
    void aDeepTreeIsWalkedOnceAFolder()
    {
        constexpr int depth = 400;
        TestTree tree;
        QString relative;
        QStringList expected;
        for (int level = 0; level < depth; ++level) {
            tree.file(relative + QStringLiteral("page.pdf"));
            expected.append(tree.path(relative + QStringLiteral("page.pdf")));
            relative += QStringLiteral("d/");
        }

        SetWindowRunInterval(0);
        auto restore = qScopeGuard([] { SetWindowRunInterval(20); });
        Scan scan;
        int turns = 0;
        QTimer tick;
        tick.setInterval(0);
        connect(&tick, &QTimer::timeout, this, [&] { ++turns; });
        tick.start();
        press(scan, QStringLiteral("pdf"), tree.path());
        tick.stop();

        QCOMPARE(scan.jobs.entries(), expected);
        // Each turn of the event loop fires the timer, so turns counts looks. 400 folders must
        // average fewer than 40 looks each (16000 in all), a bound that a cost growing with depth
        // would pass.
        QVERIFY2(turns < 40 * depth, qPrintable(QStringLiteral("%1 looks for %2 folders").arg(turns).arg(depth)));
    }

    void aLargeFolderLetsTheWindowRunWhileItIsRead()
    {
        constexpr int files = 3000;
        TestTree tree;
        QStringList expected;
        for (int i = 0; i < files; ++i) {
            // Names are padded to five digits and made in reverse: i = 0 makes scan 03000.pdf and
            // i = 2999 makes scan 00001.pdf. prepend leaves expected in ascending name order, not
            // creation order.
            const QString name = QStringLiteral("scan %1.pdf").arg(files - i, 5, 10, QChar(u'0'));
            tree.file(name);
            expected.prepend(tree.path(name));
        }

        SetWindowRunInterval(0);
        auto restore = qScopeGuard([] { SetWindowRunInterval(20); });
        Scan scan;
        int turnsBeforeAppending = 0; // the window ran while the one folder was being read
        QTimer tick;
        tick.setInterval(0);
        connect(&tick, &QTimer::timeout, this, [&] {
            // Counts only turns before the first append; at least one per file means the window
            // kept running while all 3000 names were read, before any was appended.
            if (scan.jobs.count() == 0)
                ++turnsBeforeAppending;
        });
        tick.start();
        press(scan, QStringLiteral("pdf"), tree.path());
        tick.stop();

        QCOMPARE(scan.jobs.entries(), expected); // in name order
        QVERIFY2(turnsBeforeAppending >= files, qPrintable(QString::number(turnsBeforeAppending)));
    }

    void attributeValues_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("addable");
        // Each row pairs the value GetAttr gives with whether the path may be added. A hidden file
        // may not, a hidden read-only one may, and folders and links to folders never may, with or
        // without a trailing separator.
        QTest::newRow("file") << "a.pdf" << 32 << true;
        QTest::newRow("hidden file") << ".hidden.pdf" << 34 << false;
        QTest::newRow("hidden read-only file") << ".kept.pdf" << 35 << true;
        QTest::newRow("folder") << "A" << 16 << false;
        QTest::newRow("folder with separator") << "A/" << 16 << false;
        QTest::newRow("hidden folder") << ".hiddenfolder" << 18 << false;
        QTest::newRow("link to a file") << "alias.pdf" << 1056 << true;
        QTest::newRow("link to a folder") << "linkB" << 1040 << false;
        QTest::newRow("link to a folder, with separator") << "linkB/" << 1040 << false;
        QTest::newRow("missing") << "missing.pdf" << -1 << false;
    }
    void attributeValues()
    {
        QFETCH(QString, name);
        QFETCH(int, value);
        QFETCH(bool, addable);
        int actual = -1;
        try {
            actual = GetAttr(m_tree->path(name));
        } catch (const RuntimeError &) {
        }
        QCOMPARE(actual, value);
        QCOMPARE(IsAddableFile(m_tree->path(name)), addable);
    }

    void unsafeNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("unsafe");
        QTest::newRow("plain") << "Reports" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("letters of other scripts") << "Été 報告 отчёт" << false;
        QTest::newRow("beyond the basic plane") << "📁 files" << false;
        QTest::newRow("question mark") << "what?" << false;
        // Only a separator, a lone leading surrogate and a zero character are unsafe; a name built
        // from bytes that are not UTF-8 is not.
        QTest::newRow("separator") << "a/b" << true;
        QTest::newRow("half a character") << QString(QChar(0xD800)) + u'x' << true;
        QTest::newRow("zero") << QString(QChar(0)) << true;
        QTest::newRow("a byte that is not UTF-8") << NameFromBytes("caf\xe9") << false;
    }
    void unsafeNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, unsafe);
        QCOMPARE(HasUnsafeCharacters(name), unsafe);
    }

    // A name's bytes come back exactly from its text; what is not UTF-8 is marked and shown.
    void namesKeepTheirBytes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("stray");
        QTest::addColumn<QString>("shown");
        QTest::newRow("UTF-8") << QByteArray("R\xc3\xa9sum\xc3\xa9 \xf0\x9f\x93\x81.pdf") << false << QString::fromUtf8("Résumé 📁.pdf");
        QTest::newRow("a character whose low half looks like a byte") << QByteArray("\xf0\x90\x83\xa9") << false << QString::fromUtf8("\xf0\x90\x83\xa9");
        QTest::newRow("Latin-1") << QByteArray("caf\xe9.pdf") << true << "caf\\xe9.pdf";
        QTest::newRow("a surrogate written as UTF-8") << QByteArray("\xed\xa0\x80") << true << "\\xed\\xa0\\x80";
        QTest::newRow("overlong") << QByteArray("\xc0\xaf") << true << "\\xc0\\xaf";
        QTest::newRow("past the last character") << QByteArray("\xf4\x90\x80\x80") << true << "\\xf4\\x90\\x80\\x80";
        QTest::newRow("cut short") << QByteArray("a\xf0\x9f\x93") << true << "a\\xf0\\x9f\\x93";
        // A control character is valid UTF-8, so not stray, but VisibleName still escapes it as
        // \xHH.
        QTest::newRow("a control character") << QByteArray("a\nb") << false << "a\\x0ab";
    }
    void namesKeepTheirBytes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, stray);
        QFETCH(QString, shown);
        const QString text = NameFromBytes(bytes);
        QCOMPARE(NameBytes(text), bytes);
        QCOMPARE(HasStrayBytes(text), stray);
        QCOMPARE(VisibleName(text), shown);
        if (!stray)
            QCOMPARE(text, QString::fromUtf8(bytes));
    }
};

QTEST_MAIN(TestFolderScan)
#include "tst_folderscan.moc"
