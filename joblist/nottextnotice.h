#pragma once

#include <QStringList>

class Messages;

// Tells the user, in one message, of the files a scan or a drop did not add because their paths
// are not UTF-8 (kept as namebytes.h keeps them): how many, and which, each byte that is not
// UTF-8 written as \xHH. Nothing when there are none.
void TellFilesNotText(Messages &messages, const QStringList &paths);
