#pragma once

#include <QString>

// The number of pages a PDF says it has, read from its page tree's root (the largest /Count of
// a /Type /Pages dictionary), for showing progress only: 0 when the file does not say so in
// plain text (a page tree inside a compressed object stream) or cannot be read. Nothing is
// decided on it; the renderer's pages are what counts.
int PdfPageCount(const QString &path);
