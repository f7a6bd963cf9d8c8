#include "resultreport.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

namespace {

QString visible(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QChar(u'0'));
        else
            out += c;
    }
    return out;
}

QString json(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

} // namespace

QString ResultReport::ConvertedLine(const QString &path, int pages)
{
    return QStringLiteral("converted  %1 pages  %2").arg(pages).arg(visible(path));
}

QString ResultReport::FailedLine(const QString &path, const QString &reason)
{
    return QStringLiteral("failed  %1  %2").arg(visible(reason), visible(path));
}

QString ResultReport::ReplacedLine(const QString &path, const QString &by)
{
    return QStringLiteral("replaced  by %1  %2").arg(visible(by), visible(path));
}

void ResultReport::write(const QString &line)
{
    if (m_beforeWriting)
        m_beforeWriting();
    if (m_writer) {
        m_writer(line);
        return;
    }
    std::fputs((line + u'\n').toUtf8().constData(), stdout);
    // Each line as it happens: a pipe sees the batch advance, and an interrupted batch keeps them.
    std::fflush(stdout);
}

void ResultReport::converted(const QString &path, int pages)
{
    ++m_converted;
    if (m_quiet)
        return;
    write(m_json ? json({{QStringLiteral("status"), QStringLiteral("converted")},
                         {QStringLiteral("pages"), pages},
                         {QStringLiteral("path"), path}})
                 : ConvertedLine(path, pages));
}

void ResultReport::failed(const QString &path, const QString &reason)
{
    ++m_failed;
    write(m_json ? json({{QStringLiteral("status"), QStringLiteral("failed")},
                         {QStringLiteral("reason"), reason},
                         {QStringLiteral("path"), path}})
                 : FailedLine(path, reason));
}

void ResultReport::replaced(const QString &path, const QString &by)
{
    --m_converted;
    if (m_quiet)
        return;
    write(m_json ? json({{QStringLiteral("status"), QStringLiteral("replaced")},
                         {QStringLiteral("by"), by},
                         {QStringLiteral("path"), path}})
                 : ReplacedLine(path, by));
}
