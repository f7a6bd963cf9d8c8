/*
 * Answers the conversion's questions from the command line's choices, and passes each document's
 * status on to the handler set with onStatus.
 */
#include "cliview.h"

CliView::CliView(const QStringList &documents, bool multipage, const QString &outputFolder, const ImageProfile &profile)
    : m_multipage(multipage)
    , m_outputFolder(outputFolder)
    , m_profile(profile)
{
    m_jobs.documents = documents;
}

bool CliView::isOptionSelected(int option) const
{
    // Option 2 is always selected and 1 never; 3 and 4 follow multipage, and 5 and 6 whether an
    // output folder was given, so one of each pair is selected.
    switch (option) {
    case 1: // Acrobat: not from the command line
        return false;
    case 2: // Ghostscript
        return true;
    case 3:
        return !m_multipage;
    case 4:
        return m_multipage;
    case 5:
        return !m_outputFolder.isEmpty();
    case 6:
        return m_outputFolder.isEmpty();
    default:
        return false;
    }
}

void CliView::setDocumentStatus(int position, const QString &status)
{
    // With no handler set, statuses are dropped.
    if (m_onStatus)
        m_onStatus(position, status);
}
