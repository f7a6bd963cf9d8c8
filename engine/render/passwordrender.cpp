#include "passwordrender.h"

#include "conversionview.h"
#include "enginecontext.h"

using Reason = DocumentFailure::Reason;

DocumentResult RenderWithPassword(EngineContext &context, GhostscriptRequest request, DocumentResult first,
                                  qint64 timeLimit, std::optional<Password> *used)
{
    if (first.converted || first.failure.reason != Reason::PasswordProtected || context.stopRequested())
        return first;
    const std::optional<Password> password = context.dialogs.password(request.pdf, false);
    // A Stop asked for meanwhile (Ctrl-C at the prompt) is heard before anything starts.
    context.view.handlePendingEvents();
    if (!password || password->isEmpty() || context.stopRequested())
        return first;
    request.password = &*password;
    request.ahead = nullptr;
    request.spareRenderers = 0;
    request.deadline = QDeadlineTimer(timeLimit);
    DocumentResult result = PDF_To_TIFF_GS(context, request);
    if (result.converted && used)
        *used = password;
    // Ghostscript may die on a wrong password without saying so (10.0 does, on AES-256): what did
    // not open is as locked as it was, not damaged.
    if (!result.converted && result.failure.reason == Reason::Damaged)
        result.failure = DocumentFailure{.reason = first.failure.reason, .words = first.failure.words, .said = result.failure.said};
    return result;
}
