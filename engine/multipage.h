#pragma once

#include <QString>

class EngineContext;
class Operation;

// Writes the joiner carried inside the program into the temporary folder unless it is there
// already, and returns its path. The file name carries the joiner's version, so a newer program
// never runs an older joiner left behind.
QString PlaceConverter(const QString &tempFolder);

// The joiner's file name for this build.
QString ConverterFileName();

// Joins the pages the renderer wrote for the document into one TIFF at the output name, then
// deletes them. When the join fails the pages stay and the document is reported.
void AssembleMultipage(EngineContext &context, Operation &op, const QString &converter, const QString &pdfPath,
                       const QString &outputName);
