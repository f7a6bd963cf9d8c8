/*
 * Shows the fixed note that the Acrobat method needs the paid Adobe Acrobat Pro rather than the
 * free Reader, as one numbered step of an Operation named for the button's handler.
 */
#include "acrobatnote.h"

#include "dialogs.h"
#include "operation.h"

#include <QString>

namespace {

enum AcrobatNoteStep : int {
    ShowNote = 100,
};

} // namespace

void PushButton7_Click(Dialogs &dialogs)
{
    Operation operation(dialogs, QStringLiteral("Plinthar2021/08/31.Form1.PushButton7_Click"));
    operation.step(ShowNote, [&] {
        dialogs.message(QStringLiteral(
            "You must have Adobe Acrobat Pro installed to use the 'Adobe Acrobat Pro' feature. Adobe "
            "Acrobat Pro is a paid version and is different than Adobe Acrobat Reader, which is free."));
    });
}
