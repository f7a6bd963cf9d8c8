#pragma once

#include <QByteArray>
#include <QString>

// Whether a file's first bytes are those of a PDF: the "%PDF-" header within the first 1024
// bytes, as PDF readers accept it, after a few bytes of junk at most. Junk holding a '%' (a
// PostScript comment or "%!", "%%" lines) is refused: such a file is PostScript dressed as a PDF,
// and is never given to the renderer.
bool HasPdfSignature(const QByteArray &head);

// The same for a file; false when it cannot be read.
bool FileHasPdfSignature(const QString &path);
