#pragma once

#include "documentresult.h"
#include "gsbackend.h"
#include "password.h"

#include <QStringList>

#include <optional>

class EngineContext;

// A document that failed for want of a password is rendered once more with its password, when
// one is given: asked once (the window's masked box; the command line's password file or a prompt
// on its terminal), never while the run is being stopped. The password reaches Ghostscript only
// through the script's standard input: never an argument, the environment or a file.
//
// `first` is what its first render came to, returned as it is when it was not locked or no
// password came. `timeLimit` (milliseconds) runs afresh once the password is had: the time the
// user took to type it is not the renderer's. `used`, if given, keeps the password a document
// was converted with (its text is read with it too).
DocumentResult RenderWithPassword(EngineContext &context, GhostscriptRequest request, DocumentResult first,
                                  qint64 timeLimit, std::optional<Password> *used = nullptr);
