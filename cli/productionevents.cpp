/*
 * Passes each finished document of a production batch through the ProductionWriter before the base
 * BatchEvents is told of it. A converted document's page files are moved out of the work folder
 * into the production, and if that fails the document is reported as failed instead. Every
 * failure, including these, is also handed to the writer for its report.
 */
#include "productionevents.h"

#include "gsbackend.h"
#include "pathnames.h"
#include "productionwriter.h"

QStringList ProductionEvents::PageFiles(const QString &outputName, int pages)
{
    QStringList files;
    // Width 1 padded to the page count matches the job settings ProductionRun::prepare sets, so
    // these names are the ones the job wrote; for example, 12 pages give two-digit page numbers.
    const int width = PageNumberWidth(1, true, pages);
    for (int page = 1; page <= pages; ++page)
        files.append(PageFileName(outputName, page, width));
    return files;
}

void ProductionEvents::documentConverted(int document, int pages, bool replacedEarlier, const RenderNotes &notes)
{
    // Documents are numbered from 1, so document 3 has output name "d3" and its pages are found
    // beside "d3.tif".
    const QString output = JoinPath(m_workFolder, m_outputNames.value(document - 1) + QStringLiteral(".tif"));
    const QString why = m_writer.place(m_documents.at(document - 1), PageFiles(output, pages));
    if (why.isEmpty()) {
        BatchEvents::documentConverted(document, pages, replacedEarlier, notes);
        return;
    }
    // This goes through documentFailed rather than the base class, so the writer records the
    // failure too.
    documentFailed(document, DocumentFailure{DocumentFailure::Reason::PagesNotPlaced,
                                             QStringLiteral("pages could not be written: ") + why, why});
}

void ProductionEvents::documentFailed(int document, const DocumentFailure &failure)
{
    m_writer.fail(m_documents.at(document - 1), failure.words);
    BatchEvents::documentFailed(document, failure);
}
