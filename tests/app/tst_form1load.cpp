/*
 * Checks what Form1's load sequence leaves behind: the selected option buttons, the output folder,
 * whether frame 5 and Text1 are enabled, the values written back to the settings store, the skin,
 * the hand pointer, the home page draw, the titles and the job list's columns. Each test builds
 * its own WindowFixture and may seed the store or place files with store(), writeFile() or ship().
 * It then calls load() and inspects the window, WindowFixture::stored() and the dialogs the
 * fixture recorded. Error tests compare the exact ErrorReportText built from a message, Location
 * and a step number, and also check that loading carried on past the error.
 */
#include "windowfixture.h"

#include "apptitle.h"
#include "desktopfolder.h"
#include "errorreport.h"
#include "joblistmodel.h"
#include "joblistview.h"

#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using Settings = QMap<QString, QString>;

namespace {

// Every report from the load sequence is expected to name this location, paired with the step
// number its test row gives.
const QString Location = QStringLiteral("Plinthar2021/08/31.Form1.Form_Load");

// Turns options 1 to 6 into one string for comparison: the digit n where option n is checked, '-'
// elsewhere, so options 2, 3 and 5 checked give "-23-5-".
QString selectedOptions(Form1 &window)
{
    QString s;
    for (int n = 1; n <= 6; ++n)
        s += window.option(n)->isChecked() ? QChar(u'0' + n) : QChar(u'-');
    return s;
}

} // namespace

// The load sequence: what the window shows and what the store holds after it.
class TestForm1Load : public QObject
{
    Q_OBJECT

private slots:
    // Runs first: nothing has set the titles yet.
    void captionAndTitleComeWithTheLoadSequence()
    {
        // Qt Test runs private slots in declaration order, and the titles keep what a load gives
        // them, so this check holds only while this slot stays first.
        QCOMPARE(ApplicationTitle(), QString());
        WindowFixture f;
        // create() gives a window on which Form_Load has not run yet, so the titles can be
        // compared before and after the call.
        Form1 &window = f.create();
        QCOMPARE(window.windowTitle(), QString());
        QCOMPARE(ApplicationTitle(), QString());
        window.Form_Load();
        QCOMPARE(window.windowTitle(), QStringLiteral("Quorvane"));
        QCOMPARE(ApplicationTitle(), QStringLiteral("Quorvane"));
    }

    void emptyStoreGivesTheDesignedChoicesAndStoresThem()
    {
        WindowFixture f;
        Form1 &window = f.load();

        // An empty store gives options 2, 3 and 5; with option 5 selected, frame 5 stays enabled.
        QCOMPARE(selectedOptions(window), QStringLiteral("-23-5-"));
        QCOMPARE(window.Text1()->text(), GetDesktopFolder());
        QVERIFY(window.frame(5)->isEnabled());
        QVERIFY(f.dialogs->shown.isEmpty());

        // Although nothing was stored before, every option key is written back as "True" or
        // "False" and Text1 as the desktop folder.
        const Settings expected{{"Option1", "False"}, {"Option2", "True"},  {"Option3", "True"},
                                {"Option4", "False"}, {"Option5", "True"},  {"Option6", "False"},
                                {"Text1", GetDesktopFolder()}};
        for (auto it = expected.begin(); it != expected.end(); ++it)
            QCOMPARE(WindowFixture::stored(it.key()), it.value());
        // Only the presence of Snapshot is required; its value is left open.
        QVERIFY(WindowFixture::stored(QStringLiteral("Snapshot")) != QLatin1String("<absent>"));
    }

    void storedChoicesAreRestored_data()
    {
        // before seeds the store, selected is the expected selectedOptions() string, frame5Enabled
        // is the expected state of frame 5 and of Text1, and after lists the only keys whose
        // stored values are checked.
        QTest::addColumn<Settings>("before");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<bool>("frame5Enabled");
        QTest::addColumn<Settings>("after");

        // Pairs 1/2, 3/4 and 5/6 each take their other button here; with option 6 chosen over 5,
        // frame 5 and Text1 end disabled.
        QTest::newRow("the other button of each pair")
            << Settings{{"Option1", "True"}, {"Option2", "False"}, {"Option3", "False"},
                        {"Option4", "True"}, {"Option5", "False"}, {"Option6", "True"}}
            << "1--4-6" << false
            << Settings{{"Option1", "True"}, {"Option2", "False"}, {"Option4", "True"}, {"Option6", "True"}};
        // The first button is restored first; its click stores "False" for the second, which then
        // reads as not selected.
        QTest::newRow("both true")
            << Settings{{"Option1", "True"}, {"Option2", "True"}, {"Option5", "True"}, {"Option6", "True"}}
            << "1-3-5-" << true
            << Settings{{"Option1", "True"}, {"Option2", "False"}, {"Option5", "True"}, {"Option6", "False"}};
        // Neither button selected, and neither key written: the stored "0" stays as it was.
        QTest::newRow("both false")
            << Settings{{"Option1", "0"}, {"Option2", "0"}, {"Option5", "false"}, {"Option6", "0"}}
            << "--3---" << false
            << Settings{{"Option1", "0"}, {"Option2", "0"}, {"Option5", "false"}, {"Option6", "0"}};
        // A nonzero number reads as selected and zero, even " 0 " with spaces, as not, and "tRuE"
        // counts as true. Once a pair has a selection both its keys are rewritten as
        // "True"/"False", which turns Option1's "0" into "False".
        QTest::newRow("numbers and any letter case")
            << Settings{{"Option1", "0"}, {"Option2", "2.5"}, {"Option3", " 0 "}, {"Option4", "-1"}, {"Option5", "tRuE"}}
            << "-2-45-" << true
            << Settings{{"Option1", "False"}, {"Option2", "True"}, {"Option3", "False"}, {"Option4", "True"}};
        // A stored empty folder is kept, not replaced by the desktop folder that an empty store
        // gets.
        QTest::newRow("empty output folder stays empty")
            << Settings{{"Text1", ""}} << "-23-5-" << true << Settings{{"Text1", ""}};
    }

    void storedChoicesAreRestored()
    {
        QFETCH(Settings, before);
        QFETCH(QString, selected);
        QFETCH(bool, frame5Enabled);
        QFETCH(Settings, after);

        WindowFixture f;
        f.store(before);
        Form1 &window = f.load();

        QCOMPARE(selectedOptions(window), selected);
        QCOMPARE(window.frame(5)->isEnabled(), frame5Enabled);
        // In every row, Text1 and frame 5 are enabled exactly when option 5 ends selected.
        QCOMPARE(window.Text1()->isEnabled(), frame5Enabled);
        for (auto it = after.begin(); it != after.end(); ++it)
            QCOMPARE(WindowFixture::stored(it.key()), it.value());
        if (before.contains(QStringLiteral("Text1")))
            QCOMPARE(window.Text1()->text(), before.value(QStringLiteral("Text1")));
        QVERIFY(f.dialogs->shown.isEmpty());
    }

    void unreadableOptionIsReportedAndKeepsTheDesignedState_data()
    {
        QTest::addColumn<Settings>("before");
        // step is the number carried by the single "Type mismatch" report each row expects.
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("selected");

        // Text that is neither a number nor true/false, including the empty string and "yes", is a
        // type mismatch, and the option keeps its designed state.
        QTest::newRow("Option2 abc") << Settings{{"Option2", "abc"}} << 140 << "-23-5-";
        QTest::newRow("Option3 empty") << Settings{{"Option3", ""}} << 142 << "-23-5-";
        QTest::newRow("Option1 yes") << Settings{{"Option1", "yes"}} << 138 << "-23-5-";
        // Option5 restored as not selected first; Option6 then cannot be read and stays as designed.
        QTest::newRow("Option6 after Option5 false")
            << Settings{{"Option5", "False"}, {"Option6", "nan"}} << 148 << "-23---";
    }

    void unreadableOptionIsReportedAndKeepsTheDesignedState()
    {
        QFETCH(Settings, before);
        QFETCH(int, step);
        QFETCH(QString, selected);

        WindowFixture f;
        f.store(before);
        Form1 &window = f.load();

        // Exactly one report is expected per row.
        QCOMPARE(f.dialogs->reports, QStringList{ErrorReportText(QStringLiteral("Type mismatch"), Location, step)});
        QCOMPARE(selectedOptions(window), selected);
        // The sequence went on to the end.
        QCOMPARE(window.frame(5)->isEnabled(), window.option(5)->isChecked());
    }

    void designedLookWithoutSkin()
    {
        WindowFixture f;
        Form1 &window = f.load();
        QCOMPARE(window.palette().color(QPalette::Window), QColor(Qt::white));
        QVERIFY(window.styleSheet().isEmpty());
    }

    void skinFileGivesButtonFaceAndStyleSheet()
    {
        WindowFixture f;
        const QByteArray sheet = "QPushButton { color: rgb(1, 2, 3); }";
        // The skin file is written before load(); its bytes become the window's style sheet
        // unchanged, and the application palette's button colour becomes the background of the
        // window, frame 5 and option 6.
        f.writeFile(QStringLiteral("x/o.cjs"), sheet);
        Form1 &window = f.load();

        const QColor face = QApplication::palette().color(QPalette::Button);
        QCOMPARE(window.palette().color(QPalette::Window), face);
        QCOMPARE(window.frame(5)->palette().color(QPalette::Window), face);
        QCOMPARE(window.option(6)->palette().color(QPalette::Window), face);
        QCOMPARE(window.styleSheet(), QString::fromLatin1(sheet));
        QVERIFY(f.dialogs->shown.isEmpty());
    }

    void handPointerFromItsFile()
    {
        WindowFixture f;
        // ship() puts the cursor file in place before load(); the image it gives is 32 by 32 with
        // the hot spot at (5, 0).
        f.ship(QStringLiteral("HAND-M.CUR"));
        Form1 &window = f.load();
        QVERIFY(window.handCursor().has_value());
        QCOMPARE(window.handCursor()->hotSpot(), QPoint(5, 0)); // the fingertip
        QCOMPARE(window.handCursor()->pixmap().size(), QSize(32, 32));
        QVERIFY(f.dialogs->shown.isEmpty());
    }

    void handPointerMissingOrBroken()
    {
        WindowFixture missing;
        // Without the cursor file nothing is reported. A file that is not a cursor raises one
        // "Invalid picture" report. Either way handCursor() stays empty.
        QVERIFY(!missing.load().handCursor().has_value());
        QVERIFY(missing.dialogs->shown.isEmpty());

        WindowFixture broken;
        broken.writeFile(QStringLiteral("HAND-M.CUR"), "not a cursor");
        QVERIFY(!broken.load().handCursor().has_value());
        QCOMPARE(broken.dialogs->reports, QStringList{ErrorReportText(QStringLiteral("Invalid picture"), Location, 104)});
    }

    void homePageOnlyOnTheDrawOfSeven_data()
    {
        QTest::addColumn<double>("draw");
        QTest::addColumn<bool>("opens");
        // The row names give the number each draw stands for: 0.059 gives 6, 0.06 and 0.0699 give
        // 7, and 0.07 gives 8. That fits floor(draw × 100) + 1 over 1 to 100, and only 7 opens the
        // home page.
        QTest::newRow("6") << 0.059 << false;
        QTest::newRow("7 low") << 0.06 << true;
        QTest::newRow("7 high") << 0.0699 << true;
        QTest::newRow("8") << 0.07 << false;
        QTest::newRow("1") << 0.0 << false;
        QTest::newRow("100") << 0.999 << false;
    }

    void homePageOnlyOnTheDrawOfSeven()
    {
        QFETCH(double, draw);
        QFETCH(bool, opens);
        WindowFixture f;
        f.draw = draw;
        f.load();
        // opened records each URL the load asked to open, so the home page is expected exactly
        // once or not at all.
        QCOMPARE(f.opened, opens ? QList<QUrl>{QUrl(QStringLiteral("https://www.quorvane.example/"))} : QList<QUrl>());
        QVERIFY(f.dialogs->shown.isEmpty());
    }

    void homePageThatCannotOpenIsReported()
    {
        WindowFixture f;
        // 0.065 is a draw of 7, so the home page is tried. With openSucceeds false the attempt
        // fails and one "File not found" report follows.
        f.draw = 0.065;
        f.openSucceeds = false;
        Form1 &window = f.load();
        QCOMPARE(f.dialogs->reports, QStringList{ErrorReportText(QStringLiteral("File not found"), Location, 106)});
        QCOMPARE(window.jobListModel()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(),
                 QStringLiteral("PDF File(s)")); // and the sequence went on
    }

    void applicationTitleLosesWholeWords_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("title");
        QTest::newRow("one word stays") << "Quorvane" << "Quorvane";
        // The last word goes even from a short name: the 22-character three-word name keeps only
        // two words.
        QTest::newRow("the last word goes") << "Quorvane PDF Converter" << "Quorvane PDF";
        // Words then keep going while the title is over 40 characters. The 64-character name sheds
        // "Images", "Tagged", "to" and "Documents" down to 37, since keeping "Documents" would
        // give 47.
        QTest::newRow("down to 40 characters")
            << "Quorvane Batch Converter for Portable Documents to Tagged Images"
            << "Quorvane Batch Converter for Portable";
        // The one required cut leaves exactly 40 characters, which is not over the limit, so
        // nothing more goes.
        QTest::newRow("exactly 40 after one cut")
            << "Quorvane 1234567890 1234567890 123456789 tail" << "Quorvane 1234567890 1234567890 123456789";
    }

    void applicationTitleLosesWholeWords()
    {
        QFETCH(QString, name);
        QFETCH(QString, title);
        QCOMPARE(ShortenedTitle(name), title);
    }

    void captionIconTitleAndColumn()
    {
        WindowFixture f;
        Form1 &window = f.load();
        QCOMPARE(window.windowTitle(), QStringLiteral("Quorvane"));
        // A one-word product name keeps its word as the title of message boxes.
        QCOMPARE(ApplicationTitle(), QStringLiteral("Quorvane"));
        // The window icon must offer 32, 48, 128 and 256 pixel sizes; a failure names the size
        // that is absent.
        const QList<QSize> sizes = window.windowIcon().availableSizes();
        for (int size : {32, 48, 128, 256})
            QVERIFY2(sizes.contains(QSize(size, size)), qPrintable(QString::number(size)));

        // The paths' column; the status column beside it stays hidden until a run starts.
        QCOMPARE(window.ListView1()->header()->count() - window.ListView1()->header()->hiddenSectionCount(), 1);
        QVERIFY(window.ListView1()->header()->isSectionHidden(1));
        QCOMPARE(window.jobListModel()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(),
                 QStringLiteral("PDF File(s)"));
        // At 15 twips per pixel, the 96 dpi ratio, 7000 twips is 466.7 pixels, rounded to 467.
        QCOMPARE(window.ListView1()->header()->sectionSize(0), 467); // 7000 twips
        QCOMPARE(window.ListView1()->toolTip(),
                 QStringLiteral("Drag and drop files here. Double-click item to remove it. Move | line to right "
                                "and out of window to reveal full names."));
    }
};

// QTEST_MAIN gives this file its own main(), which creates the application object the widgets need
// and runs every slot in order.
QTEST_MAIN(TestForm1Load)
#include "tst_form1load.moc"
