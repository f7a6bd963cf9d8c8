#pragma once

#include "pagestamp.h"

#include <QString>

// How a production numbers its pages: ABC000000001 is prefix "ABC", start 1, 9 digits.
struct ProductionNumbers
{
    QString prefix;
    qint64 start = 1;
    int digits = 9;

    bool operator==(const ProductionNumbers &) const = default;
};

// What a production is asked to be, as a front end takes it from the user.
struct ProductionSettings
{
    QString folder;
    ProductionNumbers numbers;
    bool stamp = true;          // the number drawn on every page
    QString stampText;          // and this line beside it ("CONFIDENTIAL"); may be empty
    PageStamp::Corner corner = PageStamp::Corner::BottomRight;
    bool text = true;           // TEXT/001/ABC000000001.txt per document

    // How it begins in a folder that may hold one already.
    enum class Start { New, Force, Resume };
    Start start = Start::New;

    static constexpr int MaxPrefixLength = PageStamp::MaxPrefixLength;
    static constexpr int MaxDigits = 15;

    // Why the prefix cannot name files and load file rows (letters, digits, - and _); empty when it can.
    static QString prefixProblem(const QString &prefix);
    // A name Windows takes for a device (CON, PRN, AUX, NUL, COM0-9, LPT0-9, with or without an
    // extension, in any case).
    static bool isDeviceName(const QString &name);
    // Why the stamp's line cannot be drawn (printable Latin-1, at most PageStamp::MaxTextLength); empty when it can.
    static QString stampTextProblem(const QString &text);
    // Why the numbers do not fit the digits; empty when they do.
    static QString numbersProblem(const ProductionNumbers &numbers);

    // The stamp its pages get and whose keys name their files (on only when they are stamped).
    PageStamp pageStamp() const;

    static QString cornerKey(PageStamp::Corner corner);
    static std::optional<PageStamp::Corner> cornerOfKey(const QString &key);
};
