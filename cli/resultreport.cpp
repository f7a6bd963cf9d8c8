/*
 * Counts and reports what became of each document: converted, failed, skipped, already produced or
 * replaced. Each result becomes either a compact JSON object with its path or a plain line from
 * the static Line helpers, and goes out through write. write calls the optional before-writing
 * hook, then the optional writer, or else standard output. Quiet mode silences every result except
 * failures, while the counts are kept either way.
 */
#include "resultreport.h"

#include "namebytes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

namespace {

QString visible(const QString &text)
{
    return VisibleName(text);
}

// JSON text cannot hold bytes that are not UTF-8: such a path is given as well as it reads, with
// U+FFFD in their place, and exactly in "path_bytes" (base64). Any other path as it is.
QJsonObject withPath(QJsonObject object, const QString &path)
{
    if (!HasStrayBytes(path)) {
        object.insert(QStringLiteral("path"), path);
        return object;
    }
    const QByteArray bytes = NameBytes(path);
    object.insert(QStringLiteral("path"), QString::fromUtf8(bytes));
    object.insert(QStringLiteral("path_bytes"), QString::fromLatin1(bytes.toBase64()));
    return object;
}

QString json(const QJsonObject &object)
{
    // Compact output keeps each object on one line, one line per document.
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

} // namespace

QString ResultReport::ConvertedLine(const QString &path, int pages, const RenderNotes &notes)
{
    // For example, with no notes the line reads "converted  12 pages  /a/b.pdf"; with notes their
    // text follows "12 pages; ".
    const QString noted = notes.isEmpty() ? QString() : QStringLiteral("; ") + visible(notes.text());
    // The two-argument arg fills %2 and %3 in one pass, so a "%" in the path or notes is not
    // substituted again.
    return QStringLiteral("converted  %1 pages%2  %3").arg(pages).arg(noted, visible(path));
}

QString ResultReport::FailedLine(const QString &path, const QString &reason)
{
    return QStringLiteral("failed  %1  %2").arg(visible(reason), visible(path));
}

QString ResultReport::ReplacedLine(const QString &path, const QString &by)
{
    return QStringLiteral("replaced  by %1  %2").arg(visible(by), visible(path));
}

QString ResultReport::SkippedLine(const QString &path, const QString &reason)
{
    return QStringLiteral("skipped  %1  %2").arg(reason, visible(path));
}

void ResultReport::write(const QString &line)
{
    // The hook runs before either destination, so a progress line can be cleared whichever
    // receives the result.
    if (m_beforeWriting)
        m_beforeWriting();
    if (m_writer) {
        // A custom writer gets the line without a trailing newline; only standard output gets one
        // added.
        m_writer(line);
        return;
    }
    std::fputs((line + u'\n').toUtf8().constData(), stdout);
    // Each line as it happens: a pipe sees the batch advance, and an interrupted batch keeps them.
    std::fflush(stdout);
}

void ResultReport::converted(const QString &path, int pages, const RenderNotes &notes)
{
    // Counted before the quiet check, so quiet runs still report the right totals.
    ++m_converted;
    if (m_quiet)
        return;
    QJsonObject object{{QStringLiteral("status"), QStringLiteral("converted")}, {QStringLiteral("pages"), pages}};
    // The substituted fonts and the repaired flag appear only when present.
    if (!notes.substitutedFonts.isEmpty())
        object.insert(QStringLiteral("fonts_substituted"), QJsonArray::fromStringList(notes.substitutedFonts));
    if (notes.repaired)
        object.insert(QStringLiteral("repaired"), true);
    write(m_json ? json(withPath(object, path)) : ConvertedLine(path, pages, notes));
}

void ResultReport::failed(const QString &path, const QString &reason)
{
    ++m_failed;
    // Failures ignore quiet mode and are always written.
    write(m_json ? json(withPath({{QStringLiteral("status"), QStringLiteral("failed")},
                                  {QStringLiteral("reason"), reason}},
                                 path))
                 : FailedLine(path, reason));
}

void ResultReport::skipped(const QString &path)
{
    if (m_quiet)
        return;
    write(m_json ? json(withPath({{QStringLiteral("status"), QStringLiteral("skipped")},
                                  {QStringLiteral("reason"), QStringLiteral("up to date")}},
                                 path))
                 : SkippedLine(path));
}

void ResultReport::alreadyProduced(const QString &path)
{
    if (m_quiet)
        return;
    const QString reason = QStringLiteral("already produced");
    // Reported with status "skipped", like an up-to-date document, but with its own reason and not
    // counted.
    write(m_json ? json(withPath({{QStringLiteral("status"), QStringLiteral("skipped")}, {QStringLiteral("reason"), reason}}, path))
                 : SkippedLine(path, reason));
}

void ResultReport::replaced(const QString &path, const QString &by)
{
    // The replaced document was counted as converted earlier; for example, two documents of one
    // name both converted leave the count at 1, not 2.
    --m_converted;
    if (m_quiet)
        return;
    write(m_json ? json(withPath({{QStringLiteral("status"), QStringLiteral("replaced")},
                                  {QStringLiteral("by"), by}},
                                 path))
                 : ReplacedLine(path, by));
}
