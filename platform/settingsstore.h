#pragma once

#include <QString>

// The per-user store of the user's choices: application "Verdaxton", section "Quorvane", every
// value kept as text. Each value is written at the moment the choice is made.

// The stored text, or the default when the key is absent. A key stored with empty text reads as
// empty text, not as the default.
QString GetSetting(const QString &key, const QString &defaultValue = {});
// Stores the text at once. Throws RuntimeError (Permission denied) when the store cannot be written.
void SaveSetting(const QString &key, const QString &value);

// Points the store at a file of its own (tests keep their settings apart); "" goes back to the
// user's store.
void UseSettingsFile(const QString &path);
