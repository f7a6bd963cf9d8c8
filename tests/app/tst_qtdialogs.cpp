#include "qtdialogs.h"

#include "apptitle.h"

#include <QAccessible>
#include <QApplication>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// What the box shows in its text, as a reader of the screen (or a screen reader) gets it.
QString shownText(QWidget *box)
{
    QStringList texts;
    for (QLabel *label : box->findChildren<QLabel *>()) {
        if (label->pixmap().isNull() && !label->text().isEmpty()) {
            QAccessibleInterface *face = QAccessible::queryAccessibleInterface(label);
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
        QString text;
        bool seen = false;
        QTimer::singleShot(0, this, [&] {
            QWidget *box = QApplication::activeModalWidget();
            if (!box)
                return;
            seen = true;
            text = shownText(box);
            if (title)
                *title = box->windowTitle();
            if (auto *dialog = qobject_cast<QDialog *>(box))
                dialog->reject();
        });
        open();
        if (!seen)
            return QStringLiteral("<no box>");
        return text;
    }

private slots:
    void initTestCase()
    {
        SetApplicationTitle();
        m_owner.show();
    }

    void textIsShownAsItStands_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");

        const QString bold = QStringLiteral("<b>urgent</b> scan.pdf");
        const QString entity = QStringLiteral("R&amp;D &lt;draft&gt;.pdf");
        const QString tags = QStringLiteral("Could not create TIFF on <i>a</i>.pdf<br>next");
        for (const char *kind : {"message", "question", "error report", "input box"}) {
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

        QtDialogs dialogs(&m_owner);
        QString title;
        const QString read = readBox(
            [&] {
                if (kind == u"message")
                    dialogs.message(text);
                else if (kind == u"question")
                    dialogs.question(text);
                else if (kind == u"error report")
                    dialogs.errorReport(text);
                else
                    dialogs.inputBox(text, QString());
            },
            &title);
        QCOMPARE(read, shown);
        QCOMPARE(title, kind == u"error report" ? QStringLiteral("Application Error") : ApplicationTitle());
    }
};

QTEST_MAIN(TestQtDialogs)
#include "tst_qtdialogs.moc"
