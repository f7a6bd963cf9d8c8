#pragma once

#include <QString>

// The product's name, as the window caption shows it.
inline QString ProductName()
{
    return QStringLiteral("Quorvane");
}

// The title of every message box that names none of its own; empty until the load sequence
// sets it.
QString ApplicationTitle();
void SetApplicationTitle();
// The product name shortened by whole words as the application title is.
QString ShortenedTitle(const QString &productName);
