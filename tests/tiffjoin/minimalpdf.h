#pragma once

#include <QByteArray>
#include <QList>
#include <QSize>

// A small valid PDF with one page per size (in points), each page showing a few
// rectangles in colours of its own.
QByteArray minimalPdf(const QList<QSize> &pageSizes);
