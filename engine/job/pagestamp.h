#pragma once

#include <QString>

// What a production draws on every page as it is rendered (never in a second pass over the
// images): its production number (prefix and zero-padded counter, ABC000000001) and, optionally,
// a line of text ("CONFIDENTIAL"), in a corner, in a band the page's content is scaled down a
// little to leave free, so the stamp covers nothing of the page.
struct PageStamp
{
    enum class Corner { BottomRight, BottomLeft, TopRight, TopLeft };

    QString prefix;     // letters, digits, - and _
    int digits = 9;     // the counter's width
    QString text;       // printable Latin-1, at most MaxTextLength; empty: the number alone
    Corner corner = Corner::BottomRight;
    // Drawn at all; each document's first number comes from the run's StampNumbering.
    bool on = false;

    static constexpr int MaxTextLength = 60;
    static constexpr int MaxPrefixLength = 40;
    static constexpr int MaxDigits = 18; // every counter of that width fits in 64 bits

    bool isOn() const { return on; }
    // Printable Latin-1 (the stamp's font has no other letters), at most MaxTextLength.
    static bool isValidText(const QString &text);
    // Letters, digits, - and _ (ASCII), at most MaxPrefixLength.
    static bool isValidPrefix(const QString &prefix);
    // Everything a renderer is handed can be drawn as it stands.
    bool isValid() const;
    // The production number of a page: the prefix and `number` padded to the digits. The one
    // rule for the number drawn on a page (StampProgram draws this form) and the name of its file.
    QString key(qint64 number) const;
};
