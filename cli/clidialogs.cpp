#include "clidialogs.h"

#include "namebytes.h"
#include "terminalpassword.h"

#include <cstdio>

void CliDialogs::write(const QString &text)
{
    if (m_beforeWriting)
        m_beforeWriting();
    // The window's texts break lines with CR or CR LF.
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    std::fputs(("quorvane-convert: " + lines + u'\n').toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
}

void CliDialogs::message(const QString &text)
{
    if (m_quiet)
        return;
    write(text);
}

void CliDialogs::runEnded(const QString &text)
{
    Q_UNUSED(text); // the summary line says it
}

bool CliDialogs::question(const QString &text)
{
    Q_UNUSED(text);
    return false;
}

void CliDialogs::errorReport(const QString &text)
{
    write(text);
}

std::optional<QString> CliDialogs::inputBox(const QString &prompt, const QString &defaultText)
{
    Q_UNUSED(prompt);
    Q_UNUSED(defaultText);
    return std::nullopt;
}

QStringList CliDialogs::openFiles(const QString &title, const QString &filter)
{
    Q_UNUSED(title);
    Q_UNUSED(filter);
    return {};
}

QString CliDialogs::browseForFolder(const QString &title, const QString &startFolder)
{
    Q_UNUSED(title);
    Q_UNUSED(startFolder);
    return {};
}

std::optional<Password> CliDialogs::password(const QString &document, bool unattended)
{
    // Every batch here is unattended in that failures are only told; a terminal is asked all the
    // same, since whoever started the batch there is at it.
    Q_UNUSED(unattended);
    if (m_password)
        return m_password;
    if (!StandardInputIsTerminal())
        return std::nullopt;
    if (m_beforeWriting)
        m_beforeWriting();
    return AskOnTerminal(QStringLiteral("quorvane-convert: %1 is protected by a password.\nPassword: ")
                             .arg(VisibleName(document)));
}
