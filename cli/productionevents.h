#pragma once

#include "batchevents.h"

class ProductionWriter;

// The batch's events with each converted document moved into the production before it is told:
// one whose pages cannot all be placed is told failed, and every failure goes to the report.
class ProductionEvents : public BatchEvents
{
public:
    // `workFolder` and `outputNames`: where the job writes each document's pages, and under
    // which name (the job's `outputNames`).
    ProductionEvents(const QStringList &documents, ResultReport &report, TerminalProgress &progress, Messages &notes,
                     bool quiet, ProductionWriter &writer, QString workFolder, QStringList outputNames)
        : BatchEvents(documents, report, progress, notes, quiet)
        , m_documents(documents)
        , m_writer(writer)
        , m_workFolder(std::move(workFolder))
        , m_outputNames(std::move(outputNames))
    {
    }

    void documentConverted(int document, int pages, bool replacedEarlier, const RenderNotes &notes) override;
    void documentFailed(int document, const DocumentFailure &failure) override;

    // The pages a job with page files numbered to the page count's width writes for a document.
    static QStringList PageFiles(const QString &outputName, int pages);

private:
    const QStringList m_documents;
    ProductionWriter &m_writer;
    const QString m_workFolder;
    const QStringList m_outputNames;
};
