#pragma once

#include <QString>

class EngineContext;

// Renders one PDF through the Ghostscript script in the staging folder and gives every page its
// final name beside the output name (report-001.tif, report-002.tif, ...). Sets DocumentConverted
// and the list of page files written.
void PDF_To_TIFF_GS(EngineContext &context, const QString &pFilename, const QString &outputName);

// The name of page `page` (from 1) for an output name: C:\Out\report.tif, 2 -> C:\Out\report-002.tif.
QString PageFileName(const QString &outputName, int page);
