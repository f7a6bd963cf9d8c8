/*
 * Turns a failure reason into the few words the user reads, keeping the renderer's or report's own
 * text beside them unchanged.
 */
#include "documentfailure.h"

// Every reason but Reported gets fixed words whatever `said` holds; `said` is only kept, so a
// front end can still show it in full.
DocumentFailure DocumentFailure::of(Reason reason, QString said)
{
    QString words;
    switch (reason) {
    case Reason::Unreadable:
        words = QStringLiteral("could not be read");
        break;
    case Reason::NotPdf:
        words = QStringLiteral("not a PDF");
        break;
    case Reason::Damaged:
        words = QStringLiteral("damaged PDF");
        break;
    case Reason::PasswordProtected:
        words = QStringLiteral("password-protected PDF");
        break;
    case Reason::MemoryLimit:
        words = QStringLiteral("stopped at the memory limit");
        break;
    case Reason::RendererMissing:
        words = QStringLiteral("Ghostscript was not found");
        break;
    case Reason::RendererNotStarted:
        words = QStringLiteral("the renderer could not be started");
        break;
    case Reason::NoPrivateFolder:
        words = QStringLiteral("no private temporary folder");
        break;
    case Reason::NoPage:
        words = QStringLiteral("no page was written");
        break;
    case Reason::PagesNotPlaced:
        words = QStringLiteral("pages could not be written");
        break;
    case Reason::PagesMissing:
        words = QStringLiteral("pages could not be rendered");
        break;
    case Reason::JoinFailed:
        words = QStringLiteral("the multipage file could not be made");
        break;
    case Reason::TookTooLong:
        words = QStringLiteral("took longer than its time limit");
        break;
    case Reason::NoPageSelected:
        words = QStringLiteral("none of the pages asked for is in it");
        break;
    case Reason::AcrobatFailed:
        words = QStringLiteral("Adobe Acrobat Pro could not convert it");
        break;
    case Reason::StampRefused:
        words = QStringLiteral("its pages could not be stamped");
        break;
    // The words are the first line of what the report said, cut at the first CR and then at the
    // first LF: "Bad xref\r\nat 12" gives "Bad xref", and an empty `said` gives empty words.
    case Reason::Reported:
        words = said.section(u'\r', 0, 0).section(u'\n', 0, 0);
        break;
    }
    // `said` is moved only here, after the Reported case has read its first line from it.
    return DocumentFailure{reason, words, std::move(said)};
}
