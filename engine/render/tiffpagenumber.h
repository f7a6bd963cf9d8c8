#pragma once

#include <QString>

// Sets the page number (TIFF tag 297: this page, of an unknown total) of a single-page classic
// TIFF in place, without rewriting anything else. False when the file is not such a TIFF or
// carries no page number to set.
bool SetTiffPageNumber(const QString &path, quint16 page);
