#pragma once

#include <QtGlobal>

// How paths are spelled. The string helpers take it as a parameter so that both forms are
// checked on every host; everything else uses the host's own.
enum class PathStyle {
    Windows, // '\' separators, a leading "\\" marks a network path
    Posix,   // '/' separators, runs of separators mean one
};

constexpr PathStyle nativePathStyle()
{
#ifdef Q_OS_WIN
    return PathStyle::Windows;
#else
    return PathStyle::Posix;
#endif
}

constexpr char16_t separatorOf(PathStyle style)
{
    return style == PathStyle::Windows ? u'\\' : u'/';
}
