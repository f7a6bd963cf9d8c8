/*
 * Words a status line from a document's notes, and merges notes gathered for the same document.
 */
#include "rendernotes.h"

namespace {

// A status line names a few fonts; the rest are counted.
constexpr int NamedFonts = 3;

} // namespace

QString RenderNotes::text() const
{
    QStringList parts;
    if (!substitutedFonts.isEmpty()) {
        QStringList named = substitutedFonts.mid(0, NamedFonts);
        QString fonts = named.join(QStringLiteral(", "));
        // Five fonts give "fonts substituted: A, B, C and 2 more".
        if (substitutedFonts.size() > NamedFonts)
            fonts += QStringLiteral(" and %1 more").arg(substitutedFonts.size() - NamedFonts);
        parts.append((substitutedFonts.size() == 1 ? QStringLiteral("font substituted: ") : QStringLiteral("fonts substituted: "))
                     + fonts);
    }
    if (repaired)
        parts.append(QStringLiteral("repaired"));
    return parts.join(QStringLiteral("; "));
}

void RenderNotes::add(const RenderNotes &other)
{
    for (const QString &font : other.substitutedFonts) {
        // Fonts are matched by exact name, so one met in two ranges is listed once, in the order
        // it was first met.
        if (!substitutedFonts.contains(font))
            substitutedFonts.append(font);
    }
    repaired = repaired || other.repaired;
}
