#pragma once

#include <QString>

// The light scrambling that keeps the sample record from being read at a glance. It works on the
// UTF-8 bytes of the text, so every path survives the round trip whatever its letters: each byte
// (1 to 255) is shifted by the byte of the key at the same place, modulo 255, and the result holds
// one character per byte (codes 1 to 255). Pending window events are let through as it goes.
QString ScrambleText(const QString &text, const QString &key);
// The inverse of ScrambleText with the same key.
QString UnscrambleText(const QString &text, const QString &key);
