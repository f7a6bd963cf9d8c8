#pragma once

#include <QString>
#include <QUrl>

#include <functional>

// What the main window takes from outside, so that tests can stand in for it.
struct Form1Setup
{
    // The folder with what ships beside the program (ps, Samples, HAND-M.CUR, drag.ico, x/o.cjs);
    // "" means the folder of the executable.
    QString programFolder;
    // The draw for the chance visit of the home page: a number in [0, 1). Null draws from the
    // system's generator.
    std::function<double()> random;
    // Opens an address in the desktop's browser or file manager; false when it could not.
    // Null uses the desktop services.
    std::function<bool(const QUrl &)> openUrl;
};
