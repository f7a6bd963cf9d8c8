/*
 * Splits a renderer's log into lines and sorts them: font-loading lines become a list of
 * substituted font names with no repeats, progress lines are dropped, the repair banner sets a
 * flag, and every other line is kept in order as the returned text. The two helpers serve only the
 * font case.
 */
#include "renderermessages.h"

#include <QRegularExpression>

namespace {

// The fonts every PDF reader has: drawing them from Ghostscript's own is no substitution.
bool isStandardFont(const QString &name)
{
    static const QStringList standard{
        QStringLiteral("Times-Roman"),     QStringLiteral("Times-Bold"),        QStringLiteral("Times-Italic"),
        QStringLiteral("Times-BoldItalic"), QStringLiteral("Helvetica"),        QStringLiteral("Helvetica-Bold"),
        QStringLiteral("Helvetica-Oblique"), QStringLiteral("Helvetica-BoldOblique"), QStringLiteral("Courier"),
        QStringLiteral("Courier-Bold"),    QStringLiteral("Courier-Oblique"),   QStringLiteral("Courier-BoldOblique"),
        QStringLiteral("Symbol"),          QStringLiteral("ZapfDingbats")};
    return standard.contains(name);
}

// A font's name comes from the document: only printable ASCII of it is shown, and not too much.
QString shownName(const QByteArray &name)
{
    QString shown;
    // Takes at most the first 64 bytes, and any byte outside '!'..'~' (spaces, controls, high
    // bytes) becomes '?', so "Times Roman" shows as "Times?Roman".
    for (const char c : name.left(64))
        shown += c > ' ' && c < 127 ? QChar::fromLatin1(c) : QChar(u'?');
    return shown;
}

} // namespace

RendererMessages ReadRendererMessages(const QByteArray &output)
{
    static const QRegularExpression progress(QStringLiteral("^(Page \\d+|Processing pages .*)$"));
    static const QByteArray font("Loading font ");
    static const QByteArray fontEnd(" (or substitute) from ");
    static const QByteArray cidFont("Loading CIDFont ");
    static const QByteArray cidFontEnd(" substitute from ");

    RendererMessages messages;
    QByteArrayList kept;
    for (const QByteArray &line : output.split('\n')) {
        // Strips a trailing carriage return so CRLF logs match the prefixes and the progress
        // pattern; the line kept in the text is still the original one.
        const QByteArray bare = line.endsWith('\r') ? line.chopped(1) : line;
        QByteArray substituted;
        // The name runs from the end of the prefix up to the marker, e.g. "Loading font Foo (or
        // substitute) from /x" gives "Foo".
        if (bare.startsWith(font) && bare.contains(fontEnd))
            substituted = bare.mid(font.size(), bare.indexOf(fontEnd) - font.size());
        else if (bare.startsWith(cidFont) && bare.contains(cidFontEnd))
            substituted = bare.mid(cidFont.size(), bare.indexOf(cidFontEnd) - cidFont.size());
        if (!substituted.isNull()) {
            const QString name = shownName(substituted);
            // Standard fonts and names already listed are left out of the list, but their lines
            // are still dropped from the text.
            if (!isStandardFont(name) && !messages.notes.substitutedFonts.contains(name))
                messages.notes.substitutedFonts.append(name);
            continue;
        }
        // The pattern is anchored at both ends, so only whole lines such as "Page 3" or
        // "Processing pages 1 through 40." are dropped.
        if (progress.match(QString::fromLatin1(bare)).hasMatch())
            continue;
        // The banner sets the flag but its line still stays in the text.
        if (bare.contains("**** This file had errors that were repaired or ignored."))
            messages.notes.repaired = true;
        kept.append(line);
    }
    messages.said = QString::fromUtf8(kept.join('\n'));
    return messages;
}
