#pragma once

#include <QString>

// The product's name, as the window caption shows it.
inline QString ProductName()
{
    return QStringLiteral("Quorvane");
}

// The title of every message box that names none of its own.
QString ApplicationTitle();
void SetApplicationTitle();
