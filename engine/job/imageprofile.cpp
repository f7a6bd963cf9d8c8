/*
 * Maps each image kind to its title, its stored key and its fixed settings, and turns a profile's
 * chosen resolution, threshold and antialias flag into arguments for the rendering script.
 * dotsPerInch and thresholdPercent clamp what was chosen, or fall back to the kind's own value.
 * explicitScriptArguments and scriptArgumentsAfterRange build the two halves that scriptArguments
 * joins around a page range of every page.
 */
#include "imageprofile.h"

#include <algorithm>

QList<ImageProfile::Kind> ImageProfile::kinds()
{
    // kindOfKey searches this list, so a kind left out of it would have no key that reads back.
    return {Kind::Colour, Kind::Greyscale, Kind::BlackAndWhite, Kind::Dithered, Kind::Fax, Kind::Screen};
}

QString ImageProfile::title(Kind kind)
{
    switch (kind) {
    case Kind::Colour:
        return QStringLiteral("Colour");
    case Kind::Greyscale:
        return QStringLiteral("Greyscale");
    case Kind::BlackAndWhite:
        return QStringLiteral("Black and white");
    case Kind::Dithered:
        return QStringLiteral("Black and white, photos");
    case Kind::Fax:
        return QStringLiteral("Fax");
    case Kind::Screen:
        return QStringLiteral("Screen");
    }
    return {};
}

QString ImageProfile::key(Kind kind)
{
    switch (kind) {
    case Kind::Colour:
        return QStringLiteral("colour");
    case Kind::Greyscale:
        return QStringLiteral("greyscale");
    case Kind::BlackAndWhite:
        return QStringLiteral("black-and-white");
    case Kind::Dithered:
        return QStringLiteral("black-and-white-dithered");
    case Kind::Fax:
        return QStringLiteral("fax");
    case Kind::Screen:
        return QStringLiteral("screen");
    }
    return {};
}

// A plain, case-sensitive match against each kind's key; a stored key that matches none gives
// nothing.
std::optional<ImageProfile::Kind> ImageProfile::kindOfKey(const QString &key)
{
    for (Kind kind : kinds()) {
        if (ImageProfile::key(kind) == key)
            return kind;
    }
    return std::nullopt;
}

bool ImageProfile::takesResolution(Kind kind)
{
    return kind != Kind::Fax && kind != Kind::Screen;
}

int ImageProfile::ownResolution(Kind kind)
{
    switch (kind) {
    case Kind::Fax:
        return 204;
    case Kind::Screen:
        return 150;
    default:
        return 300;
    }
}

// A kind with a fixed resolution ignores the chosen one, so fax with 600 still gives 204.
// Otherwise 0 means the kind's own 300, and any other value is clamped: 50 gives 72, 2400 gives
// 1200.
int ImageProfile::dotsPerInch() const
{
    if (!takesResolution(kind) || resolution == 0)
        return ownResolution(kind);
    return std::clamp(resolution, MinResolution, MaxResolution);
}

bool ImageProfile::takesThreshold(Kind kind)
{
    return kind == Kind::BlackAndWhite || kind == Kind::Fax;
}

bool ImageProfile::takesAntialias(Kind kind)
{
    return kind == Kind::Colour || kind == Kind::Greyscale || kind == Kind::Screen;
}

int ImageProfile::thresholdPercent() const
{
    // Dithered with threshold 70 gives the default 50, so it adds no level to the script's
    // arguments.
    return takesThreshold(kind) ? std::clamp(threshold, MinThreshold, MaxThreshold) : DefaultThreshold;
}

QStringList ImageProfile::scriptArguments() const
{
    const QStringList after = scriptArgumentsAfterRange();
    // Black and white at resolution 0 with threshold 60 gives tiffg4 300 g4 - - 60: the two dashes
    // fill the page range, so the threshold lands where the script reads it.
    if (!after.isEmpty())
        return explicitScriptArguments() + QStringList{QStringLiteral("-"), QStringLiteral("-")} + after;
    // Colour at 300 yields no arguments even when 300 was chosen outright, because dotsPerInch
    // then equals ownResolution.
    if (kind == Kind::Colour && dotsPerInch() == ownResolution(kind))
        return {};
    return explicitScriptArguments();
}

QStringList ImageProfile::scriptArgumentsAfterRange() const
{
    // The clamped value is compared, so a threshold of 150 on black and white counts as 99 and not
    // as the default.
    const bool level = thresholdPercent() != DefaultThreshold;
    if (antialias && takesAntialias(kind))
        return {level ? QString::number(thresholdPercent()) : QStringLiteral("-"), QStringLiteral("antialias")};
    if (level)
        return {QString::number(thresholdPercent())};
    return {};
}

QStringList ImageProfile::explicitScriptArguments() const
{
    const QString dpi = QString::number(dotsPerInch());
    switch (kind) {
    case Kind::Colour:
        return {QStringLiteral("tiff24nc"), dpi, QStringLiteral("lzw")};
    case Kind::Greyscale:
        return {QStringLiteral("tiffgray"), dpi, QStringLiteral("lzw")};
    case Kind::BlackAndWhite:
        return {QStringLiteral("tiffg4"), dpi, QStringLiteral("g4")};
    case Kind::Dithered:
        return {QStringLiteral("tiffscaled"), dpi, QStringLiteral("g4")};
    case Kind::Fax:
        // Fine fax resolution; pages of A4 or Letter width come out 1728 pixels wide.
        return {QStringLiteral("tiffg3"), QStringLiteral("204x196"), QStringLiteral("g3")};
    case Kind::Screen:
        return {QStringLiteral("tiff24nc"), dpi, QStringLiteral("lzw")};
    }
    return {};
}
