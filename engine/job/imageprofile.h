#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// What kind of image each page becomes: its pixels, compression and resolution. The first kind
// is what the program has always made and what a user who never chooses gets.
struct ImageProfile
{
    enum class Kind { Colour, Greyscale, BlackAndWhite, Dithered, Fax, Screen };

    Kind kind = Kind::Colour;
    // Dots per inch for the kinds that take one (see takesResolution); 0 means the kind's own.
    int resolution = 0;
    // For the kinds that turn grey into black or white by one level (see takesThreshold): a pixel
    // lighter than this percentage of white turns white, a darker one black.
    int threshold = DefaultThreshold;
    // Smooth edges of text and graphics (see takesAntialias); off, pages are as they always were.
    bool antialias = false;

    static constexpr int MinResolution = 72;
    static constexpr int MaxResolution = 1200;
    static constexpr int DefaultThreshold = 50;
    static constexpr int MinThreshold = 1;
    static constexpr int MaxThreshold = 99;

    static QList<Kind> kinds();
    // What the user reads in the choice, and the text the choice is stored as.
    static QString title(Kind kind);
    static QString key(Kind kind);
    static std::optional<Kind> kindOfKey(const QString &key);
    // Colour, greyscale and both black and white kinds take a resolution of the user's own;
    // fax and screen have theirs fixed.
    static bool takesResolution(Kind kind);
    static int ownResolution(Kind kind);
    // Black and white and fax hold every pixel against one level; the dithered kind does not.
    static bool takesThreshold(Kind kind);
    // The kinds of many tones can smooth edges; those of black and white have no tone to smooth with.
    static bool takesAntialias(Kind kind);

    // The horizontal resolution the pages get.
    int dotsPerInch() const;
    // The threshold the pages get: the chosen one for the kinds that take one, else the default.
    int thresholdPercent() const;

    // What the rendering script is given: device, resolution, compression, and after the page
    // range ("-" "-" for every page) a threshold other than the default. Nothing at all for the
    // default, so a script a site edited before profiles existed sees what it always saw.
    QStringList scriptArguments() const;
    // Device, resolution and compression, spelled out for the default too: where the page range
    // follows them.
    QStringList explicitScriptArguments() const;
    // What follows the page range: the threshold ("-" for the default) and "antialias", each
    // only when it is not the default.
    QStringList scriptArgumentsAfterRange() const;

    bool operator==(const ImageProfile &other) const = default;
};
