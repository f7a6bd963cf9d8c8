#pragma once

#include <QString>

// The per-user store of the user's choices: application "Verdaxton", section "Quorvane", every
// value kept as text. Each value is written at the moment the choice is made.
QString GetSetting(const QString &key, const QString &defaultValue);
void SaveSetting(const QString &key, const QString &value);

// Points the store at a file of its own (tests keep their settings apart); "" goes back to the
// user's store.
void UseSettingsFile(const QString &path);
