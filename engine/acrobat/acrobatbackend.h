#pragma once

#include "documentresult.h"

#include <QString>

class EngineContext;

// Renders one PDF through Acrobat's automation interface: converted once Acrobat opened and
// saved it, with the page files it wrote for this document.
DocumentResult PDF_To_TIFF_Acrobat(EngineContext &context, const QString &path, const QString &outputName);
