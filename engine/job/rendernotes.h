#pragma once

#include <QString>
#include <QStringList>

// What a renderer did to a document that still converted, and that the user should hear of: a
// font it had to draw with another (the document neither holds it nor names one every reader
// has), or damage it repaired.
struct RenderNotes
{
    QStringList substitutedFonts; // as the document names them, in the order first met
    bool repaired = false;

    bool isEmpty() const { return substitutedFonts.isEmpty() && !repaired; }
    // "font substituted: F9", "fonts substituted: A, B, C and 4 more; repaired"; empty when none.
    QString text() const;
    // Adds another renderer's notes on the same document (its pages shared out in ranges).
    void add(const RenderNotes &other);

    bool operator==(const RenderNotes &) const = default;
};
