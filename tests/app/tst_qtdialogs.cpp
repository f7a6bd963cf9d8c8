/*
 * Tests QtDialogs, the widget-based dialog service, by opening each of its boxes for real and
 * reading it while it is modal. Before each blocking call a test arms a zero-delay timer; the
 * timer fires inside the box's event loop, finds the box as the active modal widget, records what
 * it shows and closes it by reject, a key or a button, after which the call returns its answer for
 * comparison. shownText reads labels through the accessibility interface, so the checks see text
 * as assistive tools get it, not as markup. m_owner is shown once and parents every QtDialogs.
 */
#include "qtdialogs.h"

#include "apptitle.h"

#include <QAccessible>
#include <QApplication>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// What the box shows in its text, as a reader of the screen (or a screen reader) gets it.
QString shownText(QWidget *box)
{
    // Collects the text of every label that is neither a picture label (one with a pixmap) nor
    // empty, in findChildren order, joined by '|'.
    QStringList texts;
    for (QLabel *label : box->findChildren<QLabel *>()) {
        if (label->pixmap().isNull() && !label->text().isEmpty()) {
            QAccessibleInterface *face = QAccessible::queryAccessibleInterface(label);
            // A label without an accessible interface still adds an empty part, so the number of
            // parts stays visible in the comparison.
            texts.append(face ? face->text(QAccessible::Name) : QString());
        }
    }
    return texts.join(u'|');
}

} // namespace

// The real boxes: whatever a message says, it is shown as the very characters it holds.
class TestQtDialogs : public QObject
{
    Q_OBJECT

    QWidget m_owner;

    // Opens the box through `open`, reads it while it is up, and closes it.
    QString readBox(const std::function<void()> &open, QString *title = nullptr)
    {
        // Both are captured by reference; the lambda runs while open() is still blocked, before
        // they go out of scope.
        QString text;
        bool seen = false;
        // Queued before open(), so it fires from the box's own event loop once the box is up.
        QTimer::singleShot(0, this, [&] {
            QWidget *box = QApplication::activeModalWidget();
            // No modal widget at that moment: seen stays false and readBox returns "<no box>".
            if (!box)
                return;
            seen = true;
            text = shownText(box);
            if (title)
                *title = box->windowTitle();
            // Closed by reject, so every kind of box ends as if cancelled.
            if (auto *dialog = qobject_cast<QDialog *>(box))
                dialog->reject();
        });
        open();
        if (!seen)
            return QStringLiteral("<no box>");
        return text;
    }

private slots:
    // Sets the title that every box except the error report is checked to carry.
    void initTestCase()
    {
        SetApplicationTitle();
        // The owner stays visible for the whole run, as the parent of the boxes.
        m_owner.show();
    }

    void textIsShownAsItStands_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");

        // Texts with rich-text tags, HTML entities and, in the third row, a Windows line end; each
        // must show character for character, the only change being \r\n to \n.
        const QString bold = QStringLiteral("<b>urgent</b> scan.pdf");
        const QString entity = QStringLiteral("R&amp;D &lt;draft&gt;.pdf");
        const QString tags = QStringLiteral("Could not create TIFF on <i>a</i>.pdf<br>next");
        // Every text goes through every kind of box: five kinds by three texts, 15 rows.
        for (const char *kind : {"message", "question", "choice", "error report", "input box"}) {
            QTest::addRow("%s, bold", kind) << kind << bold << bold;
            QTest::addRow("%s, entities", kind) << kind << entity << entity;
            QTest::addRow("%s, tags and a line end", kind) << kind << tags + QStringLiteral("\r\nline")
                                                           << tags + QStringLiteral("\nline");
        }
    }

    void textIsShownAsItStands()
    {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QFETCH(QString, shown);

        // A new QtDialogs for each row, parented to the shown owner.
        QtDialogs dialogs(&m_owner);
        QString title;
        const QString read = readBox(
            [&] {
                if (kind == u"message")
                    dialogs.message(text);
                else if (kind == u"question")
                    dialogs.question(text);
                else if (kind == u"choice")
                    dialogs.choose(text, {QStringLiteral("Resume"), QStringLiteral("Cancel")});
                else if (kind == u"error report")
                    dialogs.errorReport(text);
                else
                    dialogs.inputBox(text, QString());
            },
            &title);
        QCOMPARE(read, shown);
        // The error report carries its own title; all other kinds show ApplicationTitle().
        QCOMPARE(title, kind == u"error report" ? QStringLiteral("Application Error") : ApplicationTitle());
    }

    // A box of several answers gives the one pressed; Esc is the last, which leaves things be.
    void theChoiceBoxGivesThePressedButton_data()
    {
        // press is the text of the button to click; an empty press means the Esc key.
        QTest::addColumn<QString>("press");
        QTest::addColumn<int>("answer");
        QTest::newRow("the first") << "Resume" << 0;
        QTest::newRow("the middle") << "Start over" << 1;
        QTest::newRow("the last") << "Cancel" << 2;
        // Esc gives 2, the same as pressing Cancel, the last of the three buttons.
        QTest::newRow("Esc") << "" << 2;
    }
    void theChoiceBoxGivesThePressedButton()
    {
        QFETCH(QString, press);
        QFETCH(int, answer);
        QtDialogs dialogs(&m_owner);
        QStringList buttons;
        // A repeating timer: it keeps firing until the box is up, and once buttons has been filled
        // it does nothing more, so the box is answered once.
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !buttons.isEmpty())
                return;
            for (QAbstractButton *button : box->buttons())
                buttons.append(button->text());
            if (press.isEmpty()) {
                // Esc on the message box; QtDialogs must turn it into the index of the last
                // button.
                QTest::keyClick(box, Qt::Key_Escape);
                return;
            }
            for (QAbstractButton *button : box->buttons()) {
                if (button->text() == press)
                    button->click();
            }
        });
        closer.start(0);
        const int chosen = dialogs.choose(QStringLiteral("Go on?"), {"Resume", "Start over", "Cancel"});
        // Sorted first, since the box may lay its buttons out in an order of its own; the check is
        // on which three texts appear.
        buttons.sort();
        QCOMPARE(buttons, QStringList({"Cancel", "Resume", "Start over"}));
        // The answer is the pressed button's index in the list passed to choose.
        QCOMPARE(chosen, answer);
    }

    // A locked document's box: it hides what is typed, names the document as it stands, gives
    // what was typed or nothing on Cancel, and never shows in a run left to itself.
    void thePasswordBoxHidesWhatIsTyped_data()
    {
        // unattended asks for a run without the user; boxShown says whether a box is expected;
        // given is the bytes expected back, empty when nothing should come back.
        QTest::addColumn<bool>("unattended");
        QTest::addColumn<bool>("accept");
        QTest::addColumn<bool>("boxShown");
        QTest::addColumn<QByteArray>("given");
        // The UTF-8 bytes of the text the timer types, é as two bytes and the backslash kept.
        QTest::newRow("OK") << false << true << true << QByteArray("s\xc3\xa9same (open) \\");
        QTest::newRow("Cancel") << false << false << true << QByteArray();
        QTest::newRow("unattended") << true << true << false << QByteArray();
    }
    void thePasswordBoxHidesWhatIsTyped()
    {
        QFETCH(bool, unattended);
        QFETCH(bool, accept);
        QFETCH(bool, boxShown);
        QFETCH(QByteArray, given);

        QtDialogs dialogs(&m_owner);
        bool shown = false;
        QLineEdit::EchoMode echo = QLineEdit::Normal;
        QString text;
        // Closes the box, should one open; goes with this test, answered or not.
        QTimer closer;
        // One shot is enough, since the box is already up when the zero-delay timer fires.
        closer.setSingleShot(true);
        QObject::connect(&closer, &QTimer::timeout, [&] {
            auto *box = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
            if (!box)
                return;
            shown = true;
            text = shownText(box);
            QLineEdit *field = box->findChild<QLineEdit *>();
            // The echo mode is read before the text is typed; a box without a line edit counts as
            // Normal and fails the check below.
            echo = field ? field->echoMode() : QLineEdit::Normal;
            if (field)
                field->setText(QStringLiteral("s\u00e9same (open) \\"));
            if (accept)
                box->accept();
            else
                box->reject();
        });
        closer.start(0);
        // The path holds tags and an ampersand; the box must name the document by its file name
        // alone, as plain characters.
        const std::optional<Password> password = dialogs.password(QStringLiteral("/in/<b>R&D <i>.pdf"), unattended);
        QCOMPARE(shown, boxShown);
        if (!boxShown) {
            QVERIFY(!password);
            return;
        }
        QCOMPARE(echo, QLineEdit::Password);
        // The file name without its folder, then a line end and the Password: prompt.
        QCOMPARE(text, QStringLiteral("<b>R&D <i>.pdf is protected by a password.\nPassword:"));
        // Cancel gives no value; OK gives bytes equal to given.
        QCOMPARE(password.has_value(), !given.isEmpty());
        if (password)
            QCOMPARE(password->bytes(), given);
    }
};

QTEST_MAIN(TestQtDialogs)
#include "tst_qtdialogs.moc"
