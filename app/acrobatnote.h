#pragma once

class Dialogs;

// The "?" button's note on what the Acrobat method needs.
void PushButton7_Click(Dialogs &dialogs);
