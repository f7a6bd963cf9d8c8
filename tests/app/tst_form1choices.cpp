/*
 * Drives a Form1 built by WindowFixture by clicking its option buttons, typing into Text1 and
 * pressing the browse button. It then reads the settings store back through WindowFixture::stored,
 * where a key that was never written reads as "<absent>". Some tests seed the store with f.store
 * and call f.load, so the controls start from stored values. Other tests read window.job() after
 * load, checking how stored page numbering, image profile, time limit and renderer values are
 * taken and how out-of-range or unreadable text falls back. The fake dialogs queue folder answers
 * and record shown boxes, browse starts and error reports.
 */
#include "windowfixture.h"

#include "errorreport.h"
#include "settingsstore.h"

#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using Settings = QMap<QString, QString>;

// The method, page and output choices, the output folder text and its browse button: each change
// is stored at the moment it is made.
class TestForm1Choices : public QObject
{
    Q_OBJECT

private slots:
    // Buttons form three pairs, 1-2, 3-4 and 5-6, and a click on either button must write both
    // keys of its pair.
    void clickStoresBothKeysOfThePair_data()
    {
        QTest::addColumn<int>("clicked");
        QTest::addColumn<Settings>("stored");
        QTest::newRow("Acrobat") << 1 << Settings{{"Option1", "True"}, {"Option2", "False"}};
        QTest::newRow("Ghostscript") << 2 << Settings{{"Option1", "False"}, {"Option2", "True"}};
        QTest::newRow("each page") << 3 << Settings{{"Option3", "True"}, {"Option4", "False"}};
        QTest::newRow("multipage") << 4 << Settings{{"Option3", "False"}, {"Option4", "True"}};
        QTest::newRow("to this folder") << 5 << Settings{{"Option5", "True"}, {"Option6", "False"}};
        QTest::newRow("beside original") << 6 << Settings{{"Option5", "False"}, {"Option6", "True"}};
    }

    void clickStoresBothKeysOfThePair()
    {
        QFETCH(int, clicked);
        QFETCH(Settings, stored);

        WindowFixture f;
        Form1 &window = f.create(); // not loaded: nothing stored yet
        // Start from the other button of the pair, then click.
        const int partner = clicked % 2 ? clicked + 1 : clicked - 1;
        // The partner is the other button of the pair: odd numbers add 1 and even numbers subtract
        // 1, so 4 gives 3 and 5 gives 6. Clicking it first makes the second click a real change of
        // selection.
        window.option(partner)->click();
        window.option(clicked)->click();

        QVERIFY(window.option(clicked)->isChecked());
        QVERIFY(!window.option(partner)->isChecked());
        for (auto it = stored.begin(); it != stored.end(); ++it)
            QCOMPARE(WindowFixture::stored(it.key()), it.value());
        // The other pairs are not touched.
        for (int n = 1; n <= 6; ++n) {
            // Every key outside the clicked pair must still read "<absent>", which shows the click
            // wrote nothing else.
            if (n != clicked && n != partner)
                QCOMPARE(WindowFixture::stored(QStringLiteral("Option%1").arg(n)), QStringLiteral("<absent>"));
        }
    }

    // A pair restored with neither button selected becomes an ordinary pair again once the user
    // chooses: each click leaves exactly the clicked button selected.
    void aPairRestoredEmptyIsExclusiveAgain_data()
    {
        QTest::addColumn<int>("first");
        QTest::newRow("method") << 1;
        QTest::newRow("pages") << 3;
        QTest::newRow("save") << 5;
    }

    void aPairRestoredEmptyIsExclusiveAgain()
    {
        QFETCH(int, first);
        const int second = first + 1;
        WindowFixture f;
        // Both keys stored as False restore a pair with no button checked.
        f.store({{QStringLiteral("Option%1").arg(first), "False"}, {QStringLiteral("Option%1").arg(second), "False"}});
        Form1 &window = f.load();
        QVERIFY(!window.option(first)->isChecked());
        QVERIFY(!window.option(second)->isChecked());

        // Switches back and forth twice, so both directions are checked after the empty start.
        // Each time, the button left unchecked must be stored as False.
        for (int clicked : {first, second, first, second}) {
            window.option(clicked)->click();
            const int other = clicked == first ? second : first;
            QVERIFY(window.option(clicked)->isChecked());
            QVERIFY2(!window.option(other)->isChecked(), "both buttons of the pair selected");
            QCOMPARE(WindowFixture::stored(QStringLiteral("Option%1").arg(other)), QStringLiteral("False"));
        }
    }

    void outputFolderRowFollowsOption5()
    {
        WindowFixture f;
        // Only Text1 is stored, and after load the folder row's frame must be enabled.
        f.store({{"Text1", "/srv/out/"}});
        Form1 &window = f.load();
        QVERIFY(window.frame(5)->isEnabled());

        // Frame 5 holds Text1 and push button 3, so both follow its enabled state.
        window.option(6)->click();
        QVERIFY(!window.frame(5)->isEnabled());
        QVERIFY(!window.Text1()->isEnabled());
        QVERIFY(!window.pushButton(3)->isEnabled());
        // The text stays, in the window and in the store.
        QCOMPARE(window.Text1()->text(), QStringLiteral("/srv/out/"));
        QCOMPARE(WindowFixture::stored(QStringLiteral("Text1")), QStringLiteral("/srv/out/"));

        window.option(5)->click();
        QVERIFY(window.Text1()->isEnabled());
        QVERIFY(window.pushButton(3)->isEnabled());
    }

    void typingStoresEveryChange()
    {
        WindowFixture f;
        Form1 &window = f.create();
        QLineEdit *text = window.Text1();
        // Typed one character at a time, and the store holds the text after each key.
        QTest::keyClicks(text, QStringLiteral("/d"));
        QCOMPARE(WindowFixture::stored(QStringLiteral("Text1")), QStringLiteral("/d"));
        QTest::keyClick(text, Qt::Key_Backspace);
        QCOMPARE(WindowFixture::stored(QStringLiteral("Text1")), QStringLiteral("/"));
        QTest::keyClick(text, Qt::Key_Backspace);
        // Emptied: stored as empty text, which the next start restores instead of the desktop.
        QCOMPARE(WindowFixture::stored(QStringLiteral("Text1")), QString());
    }

    void browseButton_data()
    {
        QTest::addColumn<QString>("lastFolderDot"); // stored before the press
        QTest::addColumn<QString>("chosen");        // what the picker returns; "" cancels
        QTest::addColumn<QString>("text1");
        QTest::addColumn<QString>("storedAfter");

        // Each row gives the stored start, the picker's answer, the expected Text1 and the
        // expected LastFolderDot. For example, "a folder gets its separator" starts with nothing
        // stored, so the picker gets empty text as its start. The answer then shows in Text1 with
        // a separator added, while LastFolderDot stores it without one.
        const QString sep = QDir::separator();
        const QString out = QDir::toNativeSeparators(QStringLiteral("/srv/Out"));
        const QString root = QDir::toNativeSeparators(QDir::rootPath());
        // Cancelling leaves the typed text and the stored folder as they were.
        QTest::newRow("cancelled") << out << QString() << QStringLiteral("typed") << out;
        QTest::newRow("a folder gets its separator") << QString() << out << out + sep << out;
        // The root already ends in a separator, so Text1 and LastFolderDot both get it unchanged.
        QTest::newRow("the root stays as it came") << out << root << root << root;
    }

    void browseButton()
    {
        QFETCH(QString, lastFolderDot);
        QFETCH(QString, chosen);
        QFETCH(QString, text1);
        QFETCH(QString, storedAfter);

        WindowFixture f;
        if (!lastFolderDot.isEmpty())
            f.store({{"LastFolderDot", lastFolderDot}});
        Form1 &window = f.create();
        window.Text1()->setText(QStringLiteral("typed"));
        f.dialogs->folderAnswers = QStringList{chosen};

        window.pushButton(3)->click();

        QCOMPARE(f.dialogs->shown, QStringList{QStringLiteral("BROWSE: Please select folder:")});
        // The picker starts from the stored LastFolderDot, or from empty text when none is stored.
        QCOMPARE(f.dialogs->browseStarts, QStringList{lastFolderDot});
        QCOMPARE(window.Text1()->text(), text1);
        QCOMPARE(WindowFixture::stored(QStringLiteral("Text1")), text1);
        // An empty expected value means the key must never have been written.
        QCOMPARE(WindowFixture::stored(QStringLiteral("LastFolderDot")),
                 storedAfter.isEmpty() ? QStringLiteral("<absent>") : storedAfter);
    }

    // The page files' numbering is a remembered choice without a control: read when Start is
    // pressed, anything unreadable leaving the usual three digits.
    void pageNumberingComesFromTheStoredChoice_data()
    {
        QTest::addColumn<Settings>("stored");
        QTest::addColumn<int>("digits");
        QTest::addColumn<bool>("padded");
        // The defaults are three digits and no padding.
        QTest::newRow("nothing stored") << Settings{} << 3 << false;
        QTest::newRow("five, padded") << Settings{{"PageDigits", "5"}, {"PadToPageCount", "True"}} << 5 << true;
        // "true" in lower case is accepted, while "yes" below is not.
        QTest::newRow("one, padded in lower case") << Settings{{"PageDigits", "1"}, {"PadToPageCount", "true"}} << 1 << true;
        QTest::newRow("out of range") << Settings{{"PageDigits", "10"}, {"PadToPageCount", "False"}} << 3 << false;
        QTest::newRow("not numbers or truths") << Settings{{"PageDigits", "four"}, {"PadToPageCount", "yes"}} << 3 << false;
    }
    void pageNumberingComesFromTheStoredChoice()
    {
        QFETCH(Settings, stored);
        QFETCH(int, digits);
        QFETCH(bool, padded);
        WindowFixture f;
        f.store(stored);
        Form1 &window = f.load();
        const ConversionJob job = window.job();
        QCOMPARE(job.pageDigits, digits);
        QCOMPARE(job.padToPageCount, padded);
        // Unreadable values fall back without raising an error report.
        QVERIFY(f.dialogs->reports.isEmpty());
    }

    // The black and white threshold and smoothing are remembered too, without a control; each goes
    // only to the kinds that take it, and the threshold only within its range.
    void imageChoicesWithoutAControlComeFromStore_data()
    {
        QTest::addColumn<Settings>("stored");
        QTest::addColumn<int>("threshold");
        QTest::addColumn<bool>("antialias");
        // Of these rows, only the colour profile keeps smoothing; every other profile reports
        // false even when True is stored.
        QTest::newRow("colour, smoothed") << Settings{{"Profile", "colour"}, {"Antialias", "True"}} << 50 << true;
        QTest::newRow("black and white cannot be smoothed")
            << Settings{{"Profile", "black-and-white"}, {"Antialias", "True"}} << 50 << false;
        QTest::newRow("black and white at 70") << Settings{{"Profile", "black-and-white"}, {"Threshold", "70"}} << 70 << false;
        QTest::newRow("fax at 30") << Settings{{"Profile", "fax"}, {"Threshold", "30"}} << 30 << false;
        // The threshold is taken only for black and white and fax, and every other case leaves 50.
        QTest::newRow("greyscale takes none") << Settings{{"Profile", "greyscale"}, {"Threshold", "70"}} << 50 << false;
        QTest::newRow("out of range") << Settings{{"Profile", "black-and-white"}, {"Threshold", "100"}} << 50 << false;
        QTest::newRow("nothing stored") << Settings{{"Profile", "black-and-white"}} << 50 << false;
    }
    void imageChoicesWithoutAControlComeFromStore()
    {
        QFETCH(Settings, stored);
        QFETCH(int, threshold);
        QFETCH(bool, antialias);
        WindowFixture f;
        f.store(stored);
        Form1 &window = f.load();
        // The profile kind read back must turn into the same key text that was stored.
        QCOMPARE(ImageProfile::key(window.job().profile.kind), stored.value(QStringLiteral("Profile")));
        QCOMPARE(window.job().profile.threshold, threshold);
        QCOMPARE(window.job().profile.antialias, antialias);
    }

    // A document's time limit, in minutes, is a remembered choice too; 0 leaves the default.
    void timeLimitComesFromTheStoredChoice_data()
    {
        QTest::addColumn<Settings>("stored");
        QTest::addColumn<double>("minutes");
        QTest::newRow("nothing stored") << Settings{} << 0.0;
        QTest::newRow("two and a half minutes") << Settings{{"TimeLimit", "2.5"}} << 2.5;
        QTest::newRow("negative") << Settings{{"TimeLimit", "-1"}} << 0.0;
        QTest::newRow("not a number") << Settings{{"TimeLimit", "soon"}} << 0.0;
        // 100000 minutes is still accepted, and one more falls back to 0.
        QTest::newRow("the most") << Settings{{"TimeLimit", "100000"}} << 100000.0;
        QTest::newRow("past the most") << Settings{{"TimeLimit", "100001"}} << 0.0;
    }
    void timeLimitComesFromTheStoredChoice()
    {
        QFETCH(Settings, stored);
        QFETCH(double, minutes);
        WindowFixture f;
        f.store(stored);
        Form1 &window = f.load();
        QCOMPARE(window.job().timeLimitMinutes, minutes);
    }

    // The renderers are remembered too, within the command line's limits: out of them, one per core.
    void renderersComeFromTheStoredChoice_data()
    {
        QTest::addColumn<Settings>("stored");
        QTest::addColumn<int>("renderers");
        // Accepted values run from 1 to 256. Zero, negatives, text and 257 all give
        // DefaultRenderers().
        QTest::newRow("nothing stored") << Settings{} << DefaultRenderers();
        QTest::newRow("one") << Settings{{"Renderers", "1"}} << 1;
        QTest::newRow("the most") << Settings{{"Renderers", "256"}} << 256;
        QTest::newRow("past the most") << Settings{{"Renderers", "257"}} << DefaultRenderers();
        QTest::newRow("zero") << Settings{{"Renderers", "0"}} << DefaultRenderers();
        QTest::newRow("negative") << Settings{{"Renderers", "-2"}} << DefaultRenderers();
        QTest::newRow("not a number") << Settings{{"Renderers", "many"}} << DefaultRenderers();
    }
    void renderersComeFromTheStoredChoice()
    {
        QFETCH(Settings, stored);
        QFETCH(int, renderers);
        WindowFixture f;
        f.store(stored);
        Form1 &window = f.load();
        QCOMPARE(window.job().renderers, renderers);
    }

    void browseThatCannotStoreIsReported()
    {
        WindowFixture f;
        Form1 &window = f.create();
        // A folder where the settings file should be: nothing can be written.
        const QString blocked = f.scratch(QStringLiteral("blocked"));
        QVERIFY(QDir().mkpath(blocked));
        UseSettingsFile(blocked);
        f.dialogs->folderAnswers = QStringList{QStringLiteral("/srv/Out")};

        window.pushButton(3)->click();

        // The report must match exactly the text ErrorReportText builds from the system message,
        // the handler's location string and the number passed.
        QCOMPARE(f.dialogs->reports,
                 QStringList{ErrorReportText(QStringLiteral("Permission denied"),
                                             QStringLiteral("Plinthar2021/08/31.Form1.PushButton3_Click"), 104)});
    }
};

QTEST_MAIN(TestForm1Choices)
#include "tst_form1choices.moc"
