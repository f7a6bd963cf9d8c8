#pragma once

#include <QString>

// Why a document gave no TIFF: a reason a front end can act on, the few words the user reads,
// and what the renderer (or the error report) said in its own words, if anything.
struct DocumentFailure
{
    enum class Reason {
        Unreadable,         // the file could not be read or staged
        NotPdf,             // never given to a renderer
        Damaged,
        PasswordProtected,
        MemoryLimit,        // the renderer was stopped at the run's memory cap
        RendererMissing,    // no Ghostscript to run
        RendererNotStarted,
        NoPrivateFolder,    // nowhere safe to render
        NoPage,             // the renderer gave nothing and said nothing
        PagesNotPlaced,     // pages rendered, but not all reached their names
        PagesMissing,       // the renderer could not find or draw some of its pages
        JoinFailed,         // the multipage file could not be made
        TookTooLong,        // the renderer was ended at the document's time limit
        NoPageSelected,     // none of the pages asked for is in the document
        AcrobatFailed,
        Reported,           // an error report said why
        StampRefused,       // the production's stamp cannot be drawn as it stands, or has no number
    };

    Reason reason = Reason::NoPage;
    QString words; // "damaged PDF", "password-protected PDF", ...
    QString said;  // the renderer's or report's own words; may be empty

    // The failure with the usual words for its reason.
    static DocumentFailure of(Reason reason, QString said = {});
    // Whether the per-document box names the reason: a user can tell it from a bad file.
    bool namedInMessage() const
    {
        return reason == Reason::MemoryLimit || reason == Reason::RendererMissing || reason == Reason::PagesNotPlaced
            || reason == Reason::PagesMissing || reason == Reason::NoPageSelected || reason == Reason::StampRefused;
    }

    bool operator==(const DocumentFailure &) const = default;
};
