/*
 * Tests the production dialog: each test builds a ProductionDialog on a FakeDialogs instance and a
 * settings file in a fresh temporary folder, fills its widgets through fill, then presses Produce.
 * The checks cover whether the dialog stays open, the problem line and which field takes the
 * focus, the ProductionSettings it returns, and what the next dialog reads back from the settings
 * store. init points the store at the new file before each test and cleanup resets it with an
 * empty path, so saved choices reach only later dialogs of the same test. Fields holds a set of
 * values the dialog accepts, and each data row spoils one of them.
 */
#include "fakedialogs.h"
#include "productiondialog.h"
#include "settingsstore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

// What a production is to be, as the window asks it: only choices that can be used close the
// dialog, the problem is shown in it otherwise, and the choices taken come back the next time.
class TestProductionDialog : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // The dialog service handed to every dialog; init replaces it with a fresh FakeDialogs, so
    // folder answers and recorded starts from one test never reach the next.
    FakeDialogs m_dialogs;

    // The defaults must form input the dialog accepts: invalidInputKeepsTheDialogOpen fills
    // Fields() to close each refused dialog, so a default that failed a check would break every
    // row of that test.
    struct Fields
    {
        QString folder = QStringLiteral("/tmp/prod");
        QString prefix = QStringLiteral("ABC");
        QString start = QStringLiteral("1");
        // Nine digits leave room for the start "1"; a row that allows only three digits for the
        // start 12345 is refused.
        int digits = 9;
        bool stamp = true;
        QString stampText;
        // Index into the corner box, whose items in order are Bottom right, Bottom left, Top right
        // and Top left, as validInputGivesTheSettings checks.
        int corner = 0;
        bool text = true;
    };

    // Sets every widget through the dialog's accessors, overwriting whatever the dialog loaded
    // from the settings store, so a test controls the whole form at once.
    static void fill(ProductionDialog &d, const Fields &f)
    {
        d.folderBox()->setText(f.folder);
        d.prefixBox()->setText(f.prefix);
        d.startBox()->setText(f.start);
        d.digitsBox()->setValue(f.digits);
        d.stampBox()->setChecked(f.stamp);
        d.stampTextBox()->setText(f.stampText);
        d.cornerBox()->setCurrentIndex(f.corner);
        d.textBox()->setChecked(f.text);
    }

private slots:
    void init()
    {
        // A new temporary folder for each test, so the settings file starts absent and the dialog
        // opens on its own defaults; the previous QTemporaryDir is destroyed here and its folder
        // removed.
        m_dir = std::make_unique<QTemporaryDir>();
        // Done before any dialog is built, because a dialog reads the remembered choices when it
        // is constructed (see choicesAreRemembered).
        UseSettingsFile(m_dir->filePath(QStringLiteral("settings.ini")));
        m_dialogs = FakeDialogs();
    }
    // An empty path sends the store back to the user's own location, which the settings store
    // tests show.
    void cleanup() { UseSettingsFile(QString()); }

    // A row names the one field to spoil, its value, the digits allowed, the expected problem and
    // the objectName of the widget that should take the focus.
    void invalidInputKeepsTheDialogOpen_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("digits");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("focused");
        // Most expected texts come from the same ProductionSettings checks, so only the presence
        // and placement of the problem is tested here; the no-start and no-folder rows spell their
        // texts out in full.
        const auto prefix = [](const char *p) { return ProductionSettings::prefixProblem(QString::fromUtf8(p)); };
        QTest::newRow("prefix with a space") << "prefix" << "A B" << 9 << prefix("A B") << "ProductionPrefix";
        QTest::newRow("prefix like an option") << "prefix" << "-ABC" << 9 << prefix("-ABC") << "ProductionPrefix";
        QTest::newRow("prefix with a path") << "prefix" << "../ABC" << 9 << prefix("../ABC") << "ProductionPrefix";
        QTest::newRow("prefix beyond ASCII") << "prefix" << "ÄBC" << 9 << prefix("ÄBC") << "ProductionPrefix";
        QTest::newRow("no prefix") << "prefix" << "" << 9 << prefix("") << "ProductionPrefix";
        QTest::newRow("stamp text beyond Latin-1")
            << "stampText" << "Секретно" << 9 << ProductionSettings::stampTextProblem(QStringLiteral("Секретно"))
            << "ProductionStampText";
        QTest::newRow("stamp text with a line end")
            << "stampText" << "A\nB" << 9 << ProductionSettings::stampTextProblem(QStringLiteral("A\nB"))
            << "ProductionStampText";
        // Five digits in the start but only three allowed; numbersProblem gets the whole
        // ProductionNumbers, with the ABC prefix that Fields holds.
        QTest::newRow("start longer than the digits")
            << "start" << "12345" << 3 << ProductionSettings::numbersProblem({QStringLiteral("ABC"), 12345, 3})
            << "ProductionStart";
        QTest::newRow("no start") << "start" << "" << 9 << "the first number is written in digits, such as 1"
                                  << "ProductionStart";
        // Two blanks and nothing else: a folder of whitespace counts as no folder.
        QTest::newRow("no folder") << "folder" << "  " << 9 << "choose a folder for the production"
                                   << "ProductionFolder";
    }

    void invalidInputKeepsTheDialogOpen()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(int, digits);
        QFETCH(QString, reason);
        QFETCH(QString, focused);
        // Every row must expect some problem, otherwise it would not test a refusal at all.
        QVERIFY(!reason.isEmpty());
        // The second argument is a pages line for the dialog to show; nothing here depends on its
        // wording.
        ProductionDialog d(m_dialogs, QStringLiteral("Pages: as chosen."));
        Fields f;
        f.digits = digits;
        if (field == u"prefix")
            f.prefix = value;
        else if (field == u"stampText")
            f.stampText = value;
        else if (field == u"start")
            f.start = value;
        else
            f.folder = value;
        fill(d, f);
        // Shown and made active because the focus check below reads QApplication::focusWidget,
        // which belongs to the active window.
        d.show();
        d.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&d));

        // Produce runs the checks first; on a problem the dialog is not accepted.
        d.produceButton()->click();
        QVERIFY(d.isVisible());
        // QDialog starts with a Rejected result and nothing accepted it, so the value is still
        // Rejected.
        QCOMPARE(d.result(), int(QDialog::Rejected));
        // Compared ignoring letter case, and the label ends in a full stop added after the problem
        // text.
        QCOMPARE(d.problemLabel()->text().toLower(), reason.toLower() + u'.');
        // The offending field takes the focus, e.g. ProductionPrefix for a bad prefix.
        QCOMPARE(QApplication::focusWidget()->objectName(), focused);
        // A refused dialog saves nothing: the prefix key stays absent from the fresh file, so the
        // fallback "<absent>" comes back.
        QCOMPARE(GetSetting(QStringLiteral("ProductionPrefix"), QStringLiteral("<absent>")), QStringLiteral("<absent>"));

        // Put right, the same dialog closes.
        fill(d, Fields());
        // The same dialog, now holding the default Fields, is accepted and hides.
        d.produceButton()->click();
        QVERIFY(!d.isVisible());
        QCOMPARE(d.result(), int(QDialog::Accepted));
    }

    // A line the stamp would not draw does not matter when there is no stamp.
    void stampTextWithoutStampIsNotChecked()
    {
        // An empty pages line; only the stamp check matters here.
        ProductionDialog d(m_dialogs, QString());
        Fields f;
        f.stamp = false;
        f.stampText = QStringLiteral("Секретно");
        fill(d, f);
        // With the stamp off the stamp text box is disabled and problem() gives an empty string,
        // though the same text is refused in the row "stamp text beyond Latin-1".
        QVERIFY(!d.stampTextBox()->isEnabled());
        QCOMPARE(d.problem(), QString());
    }

    void validInputGivesTheSettings_data()
    {
        // corner is the box index chosen, expectedCorner the PageStamp::Corner that settings()
        // must hold for it, so the index-to-enum mapping is checked row by row.
        QTest::addColumn<int>("corner");
        QTest::addColumn<int>("expectedCorner");
        QTest::addColumn<bool>("stamp");
        QTest::addColumn<bool>("text");
        QTest::newRow("bottom right, all on") << 0 << int(PageStamp::Corner::BottomRight) << true << true;
        QTest::newRow("bottom left, no text") << 1 << int(PageStamp::Corner::BottomLeft) << true << false;
        QTest::newRow("top right, no stamp") << 2 << int(PageStamp::Corner::TopRight) << false << true;
        QTest::newRow("top left") << 3 << int(PageStamp::Corner::TopLeft) << true << true;
    }

    void validInputGivesTheSettings()
    {
        QFETCH(int, corner);
        QFETCH(int, expectedCorner);
        QFETCH(bool, stamp);
        QFETCH(bool, text);
        ProductionDialog d(m_dialogs, QString());
        // Checks the box labels in order, so that the index in each row really means the corner
        // named in the row.
        QCOMPARE(d.cornerBox()->itemText(corner),
                 QStringList({"Bottom right", "Bottom left", "Top right", "Top left"}).value(corner));
        Fields f;
        // A folder with a space, a prefix with a hyphen and an underscore, and stamp text with a
        // middle dot and Ä are all accepted; both characters lie within Latin-1.
        f.folder = QStringLiteral("/data/case 12");
        f.prefix = QStringLiteral("SMITH-01_");
        f.start = QStringLiteral("1500");
        f.digits = 7;
        f.stampText = QStringLiteral("CONFIDENTIAL · Ä");
        f.corner = corner;
        f.stamp = stamp;
        f.text = text;
        fill(d, f);
        d.produceButton()->click();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(d.problemLabel()->text(), QString());

        // Read after the dialog has closed: start "1500" and seven digits become ProductionNumbers
        // with 1500 and 7.
        const ProductionSettings s = d.settings();
        QCOMPARE(s.folder, QStringLiteral("/data/case 12"));
        QCOMPARE(s.numbers, (ProductionNumbers{QStringLiteral("SMITH-01_"), 1500, 7}));
        QCOMPARE(s.stamp, stamp);
        QCOMPARE(s.stampText, QStringLiteral("CONFIDENTIAL · Ä"));
        QCOMPARE(int(s.corner), expectedCorner);
        QCOMPARE(s.text, text);
        // A production chosen in the dialog is to start as a new one.
        QVERIFY(s.start == ProductionSettings::Start::New);
    }

    // Taken choices come back on the next open; cancelled ones do not.
    void choicesAreRemembered()
    {
        {
            // The first dialog opens on the fresh settings file with the defaults: start 1, nine
            // digits, stamp and text on.
            ProductionDialog d(m_dialogs, QString());
            QCOMPARE(d.startBox()->text(), QStringLiteral("1"));
            QCOMPARE(d.digitsBox()->value(), 9);
            QVERIFY(d.stampBox()->isChecked());
            QVERIFY(d.textBox()->isChecked());
            Fields f;
            f.prefix = QStringLiteral("XYZ");
            f.start = QStringLiteral("42");
            f.digits = 6;
            f.stamp = false;
            f.stampText = QStringLiteral("PRIVILEGED");
            f.corner = 3;
            f.text = false;
            fill(d, f);
            // Accepting saves what the form holds, the folder included.
            d.produceButton()->click();
            QCOMPARE(d.result(), int(QDialog::Accepted));
        }
        {
            ProductionDialog d(m_dialogs, QString());
            // The folder was never changed from the Fields default, yet it is remembered with the
            // rest.
            QCOMPARE(d.folderBox()->text(), QStringLiteral("/tmp/prod"));
            QCOMPARE(d.prefixBox()->text(), QStringLiteral("XYZ"));
            QCOMPARE(d.startBox()->text(), QStringLiteral("42"));
            QCOMPARE(d.digitsBox()->value(), 6);
            QVERIFY(!d.stampBox()->isChecked());
            QCOMPARE(d.stampTextBox()->text(), QStringLiteral("PRIVILEGED"));
            QCOMPARE(d.cornerBox()->currentText(), QStringLiteral("Top left"));
            QVERIFY(!d.textBox()->isChecked());
            // Edited and then rejected: nothing is saved, so the third dialog still shows XYZ.
            d.prefixBox()->setText(QStringLiteral("NOT-KEPT"));
            d.reject();
        }
        ProductionDialog d(m_dialogs, QString());
        QCOMPARE(d.prefixBox()->text(), QStringLiteral("XYZ"));
    }

    // The folder comes from the app's folder picker, opened at the folder in the box.
    void browseUsesTheFolderPicker()
    {
        ProductionDialog d(m_dialogs, QString());
        // The folder in the box is where the picker is to open.
        d.folderBox()->setText(QStringLiteral("/somewhere"));
        // Two queued answers for two clicks: a folder, then the empty string the picker gives when
        // cancelled.
        m_dialogs.folderAnswers = {QStringLiteral("/chosen/folder"), QString()};
        d.browseButton()->click();
        // A single start so far, taken from the box's text before the chosen folder replaced it.
        QCOMPARE(m_dialogs.browseStarts, QStringList{QStringLiteral("/somewhere")});
        QCOMPARE(d.folderBox()->text(), QStringLiteral("/chosen/folder"));
        d.browseButton()->click(); // cancelled: the box keeps its folder
        QCOMPARE(d.folderBox()->text(), QStringLiteral("/chosen/folder"));
    }
};

// QTEST_MAIN creates a QApplication, which the dialog's widgets need.
QTEST_MAIN(TestProductionDialog)
#include "tst_productiondialog.moc"
