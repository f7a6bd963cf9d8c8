#pragma once

#include "documentresult.h"

#include <QString>

class EngineContext;
class Operation;

// The joiner this program runs, and only that one: the copy installed beside the program when
// there is one; otherwise the copy carried inside the program, written to the private temporary
// folder and run only while its bytes are the ones carried. Returns its path; throws RuntimeError
// when it cannot be placed or run from there.
// With `toRun` false it is only placed (at the start of a run), and where it could not run is
// said when it is needed.
QString PlaceConverter(EngineContext &context, bool toRun = true);

// The joiner's file name: beside the program, and (with its version) in the temporary folder, so
// that a newer program never runs an older joiner left behind.
QString InstalledConverterName();
QString ConverterFileName();

// Joins the pages the renderer wrote for the document (`rendered`) into one TIFF at the output
// name. Pages in the output folder (Acrobat's) are deleted once joined; staged pages go with
// their folder. When the join fails, the output name is left as it was and the document is
// reported. `pageStep`: the step that deletes joined pages (192 for Acrobat's, 196 otherwise).
DocumentResult AssembleMultipage(EngineContext &context, Operation &op, const QString &pdfPath,
                                 const QString &outputName, const DocumentResult &rendered, bool pagesStaged,
                                 int pageStep);
