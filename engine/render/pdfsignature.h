#pragma once

#include <QByteArray>
#include <QString>

// Whether a file's first bytes are those of a PDF: the "%PDF-" header within the first 1024
// bytes, as PDF readers accept it. Ghostscript reads anything else (and anything that announces
// itself as PostScript with "%!" before that header) as a program, so such a file is never given
// to the renderer.
bool HasPdfSignature(const QByteArray &head);

// The same for a file; false when it cannot be read.
bool FileHasPdfSignature(const QString &path);
