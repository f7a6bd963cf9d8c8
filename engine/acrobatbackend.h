#pragma once

#include <QString>

class Dialogs;
class EngineContext;

// Renders one PDF through Acrobat's automation interface; sets DocumentConverted, and the page
// files Acrobat wrote for this document.
void PDF_To_TIFF_Acrobat(EngineContext &context, const QString &path, const QString &outputName);

// The "?" button's note on what the Acrobat method needs.
void PushButton7_Click(Dialogs &dialogs);
