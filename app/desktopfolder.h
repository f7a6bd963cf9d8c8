#pragma once

#include <QString>

// The user's desktop folder followed by a separator: the output folder a first start offers.
// Throws RuntimeError when the platform names no desktop folder.
QString GetDesktopFolder();
