#pragma once

#include "pagestamp.h"

#include <QByteArray>
#include <QString>

// The PostScript that has Ghostscript stamp every page as it renders it: the page's content is
// scaled down (aspect kept, centred across) to leave a band free at the top or the bottom, and
// the production number, with the stamp's text, is drawn in that band in the stamp's corner.
// It is ours alone: of the stamp's data only numbers and hexadecimal strings reach it. It keeps
// whatever BeginPage and EndPage were installed before it (black and white's threshold).
//
// `firstNumber` is the number of the first page Ghostscript outputs after it runs (a range's
// first page, not the document's); later pages count on. Empty when the stamp cannot be drawn as
// it stands (see PageStamp::isValid) or the number is out of range.
QByteArray StampProgram(const PageStamp &stamp, qint64 firstNumber);

// The file the script runs before the document when told "stamp", in the document's folder.
QString StampFileName();

// Writes the stamp's program into `folder`; false when there is none or it could not be written.
bool WriteStampFile(const QString &folder, const PageStamp &stamp, qint64 firstNumber);
