#pragma once

#include <QString>

// Truth values as the settings store keeps them: the text "True" or "False".
QString TruthText(bool value);

// Reads a stored truth value the way the runtime converts text to a truth value: "True" and
// "False" in any letter case, or a number (0 is false, any other number true), blanks around
// either allowed. Throws RuntimeError (Type mismatch) for anything else, empty text included.
bool TextToTruth(const QString &text);
