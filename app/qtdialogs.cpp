/*
 * Shows the program's messages, questions, choices, text and password prompts and file and folder
 * pickers as Qt dialogs parented to the owner widget. Each message box passes its text through
 * displayed(), which turns CR/LF and lone CR line ends into LF, and is shown through exec(), which
 * makes its text plain first. The input dialogs double each "&" in their label and make every
 * label plain. Every title is ApplicationTitle() except the error report's fixed one.
 */
#include "qtdialogs.h"

#include "apptitle.h"
#include "folderpicker.h"
#include "pathnames.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace {

// The texts keep their CR/LF and lone CR line ends; a Qt label breaks lines only at LF.
QString displayed(QString text)
{
    // The pair is replaced first: "a\r\nb" becomes "a\nb", whereas replacing the lone CR first
    // would give "a\n\nb", a blank line.
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
}

// Texts carry file names, and a name such as "<b>a</b>.pdf" is a name, not markup.
int exec(QMessageBox &box)
{
    // Set before exec() so the box is already plain text when it first shows.
    box.setTextFormat(Qt::PlainText);
    return box.exec();
}

} // namespace

QtDialogs::QtDialogs(QWidget *owner)
    : m_owner(owner)
{
}

void QtDialogs::message(const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, ApplicationTitle(), displayed(text), QMessageBox::Ok, m_owner);
    exec(box);
}

bool QtDialogs::question(const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, ApplicationTitle(), displayed(text), QMessageBox::Yes | QMessageBox::No, m_owner);
    // Anything but Yes, closing the box included, counts as no.
    return exec(box) == QMessageBox::Yes;
}

int QtDialogs::choose(const QString &text, const QStringList &choices)
{
    QMessageBox box(QMessageBox::Question, ApplicationTitle(), displayed(text), QMessageBox::NoButton, m_owner);
    QList<QAbstractButton *> buttons;
    for (qsizetype i = 0; i < choices.size(); ++i) {
        // Three choices "Save", "Discard", "Cancel" get Accept, Action and Reject roles; two get
        // Accept and Reject; a single one is tested as first and takes AcceptRole.
        const QMessageBox::ButtonRole role = i == 0 ? QMessageBox::AcceptRole
                                           : i == choices.size() - 1 ? QMessageBox::RejectRole
                                                                     : QMessageBox::ActionRole;
        buttons.append(box.addButton(choices[i], role));
    }
    if (!buttons.isEmpty()) {
        // addButton with a text returns a QPushButton, so the cast does not yield null.
        box.setDefaultButton(qobject_cast<QPushButton *>(buttons.first()));
        box.setEscapeButton(buttons.last());
    }
    exec(box);
    // The index counts from 0; Escape clicks the last button, so it returns the last index, and
    // with no choices the result is -1.
    return int(buttons.indexOf(box.clickedButton()));
}

void QtDialogs::errorReport(const QString &text)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Application Error"), displayed(text), QMessageBox::Ok, m_owner);
    // Unlike the other boxes, this one is made modal to the whole application rather than only to
    // its owner.
    box.setWindowModality(Qt::ApplicationModal);
    exec(box);
}

std::optional<QString> QtDialogs::inputBox(const QString &prompt, const QString &defaultText)
{
    QInputDialog box(m_owner);
    box.setWindowTitle(ApplicationTitle());
    box.setInputMode(QInputDialog::TextInput);
    // The label names the text field for Alt shortcuts: a lone "&" there is a shortcut mark.
    box.setLabelText(displayed(prompt).replace(u'&', QStringLiteral("&&")));
    box.setTextValue(defaultText);
    for (QLabel *label : box.findChildren<QLabel *>())
        label->setTextFormat(Qt::PlainText);
    // A cancelled dialog gives nullopt, so it stays apart from accepting an empty text.
    if (box.exec() != QDialog::Accepted)
        return std::nullopt;
    return box.textValue();
}

std::optional<Password> QtDialogs::password(const QString &document, bool unattended)
{
    // A run left to itself waits for nobody.
    if (unattended)
        return std::nullopt;
    QInputDialog box(m_owner);
    box.setWindowTitle(ApplicationTitle());
    box.setInputMode(QInputDialog::TextInput);
    box.setTextEchoMode(QLineEdit::Password);
    // The file name is shown with its "&" doubled, just as inputBox treats its prompt.
    box.setLabelText(displayed(GetFileName(document) + QStringLiteral(" is protected by a password.\nPassword:"))
                         .replace(u'&', QStringLiteral("&&")));
    for (QLabel *label : box.findChildren<QLabel *>())
        label->setTextFormat(Qt::PlainText);
    if (box.exec() != QDialog::Accepted)
        return std::nullopt;
    Password typed = Password::fromText(box.textValue());
    box.setTextValue(QString()); // not left in the box's field
    return typed;
}

QStringList QtDialogs::openFiles(const QString &title, const QString &filter)
{
    // Qt returns an empty list when the user cancels; the empty start folder leaves the first
    // folder to Qt.
    return QFileDialog::getOpenFileNames(m_owner, title, QString(), filter);
}

QString QtDialogs::browseForFolder(const QString &title, const QString &startFolder)
{
    return BrowseForFolder(m_owner, title, startFolder);
}
