#include "qtdialogs.h"

#include "apptitle.h"
#include "folderpicker.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace {

// The texts keep their CR/LF and lone CR line ends; a Qt label breaks lines only at LF.
QString displayed(QString text)
{
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
}

} // namespace

QtDialogs::QtDialogs(QWidget *owner)
    : m_owner(owner)
{
}

void QtDialogs::message(const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, ApplicationTitle(), displayed(text), QMessageBox::Ok, m_owner);
    box.exec();
}

bool QtDialogs::question(const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, ApplicationTitle(), displayed(text), QMessageBox::Yes | QMessageBox::No, m_owner);
    return box.exec() == QMessageBox::Yes;
}

void QtDialogs::errorReport(const QString &text)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Application Error"), displayed(text), QMessageBox::Ok, m_owner);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

std::optional<QString> QtDialogs::inputBox(const QString &prompt, const QString &defaultText)
{
    bool ok = false;
    const QString text = QInputDialog::getText(m_owner, ApplicationTitle(), displayed(prompt), QLineEdit::Normal, defaultText, &ok);
    return ok ? std::optional<QString>(text) : std::nullopt;
}

QStringList QtDialogs::openFiles(const QString &title, const QString &filter)
{
    return QFileDialog::getOpenFileNames(m_owner, title, QString(), filter);
}

QString QtDialogs::browseForFolder(const QString &title, const QString &startFolder)
{
    return BrowseForFolder(m_owner, title, startFolder);
}
