#pragma once

#include "pagestamp.h"

#include <QList>
#include <QString>

// Reads a production's stamp back from a page with tesseract, as a person would read it: the band
// the content leaves free (5% of the page, at its top or bottom), on the corner's half.

// What tesseract reads there: letters and digits only (spaces and punctuation dropped). Empty when
// it reads nothing or is missing.
QString ReadStampCorner(int width, int height, const QList<quint32> &pixels, PageStamp::Corner corner,
                        const QString &scratchFolder);
QString ReadStampCorner(const QString &tiff, PageStamp::Corner corner, const QString &scratchFolder);

// What a stamp should read as: its text and number in the order the corner sets them.
QString ExpectedStampReading(const PageStamp &stamp, qint64 number);

// Letters and digits of ASCII only.
QString Alphanumeric(const QString &text);
