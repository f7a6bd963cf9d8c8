#include "clidialogs.h"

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
    if (m_quiet || text.startsWith(QStringLiteral("Done.")) || text.startsWith(QStringLiteral("Stopped.")))
        return;
    write(text);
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
