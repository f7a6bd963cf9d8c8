/*
 * Passes each run event on to the wrapped ConversionEvents listener and adds the production's
 * part. A finished document is placed through the ProductionWriter, and a failed one is recorded
 * there before the listener hears of it. m_told holds the last document the run has reported. From
 * it, firstNumber adds the page counts of the documents between it and the asked one to the
 * writer's next number. Page counts are read from the documents' files once and kept in
 * m_pageCounts.
 */
#include "productionevents.h"

#include "documentpages.h"
#include "productionwriter.h"

// Documents are numbered from 1. Example: the writer's next is 101, m_told is 2 and document 5 is
// asked: documents 3 and 4 are counted, and with 10 and 4 pages the result is 115. A count of zero
// or less gives no number.
std::optional<qint64> ProductionEvents::firstNumber(int document)
{
    qint64 number = m_writer.next();
    for (int earlier = m_told + 1; earlier < document; ++earlier) {
        auto count = m_pageCounts.constFind(earlier);
        if (count == m_pageCounts.cend())
            count = m_pageCounts.insert(earlier, DocumentPageCount(m_documents.value(earlier - 1)));
        if (*count <= 0)
            return std::nullopt;
        number += *count;
    }
    return number;
}

std::optional<DocumentFailure> ProductionEvents::finish(int document, const QStringList &files, const TextOutcome &text)
{
    // A text that could not be read is kept empty, as a document of scanned pages has it.
    const QString why = m_writer.place(m_documents.value(document - 1), files,
                                       m_text ? std::optional<QByteArray>(text.text.value_or(QByteArray())) : std::nullopt);
    if (why.isEmpty())
        return std::nullopt;
    // Told failed by the run, and recorded so when it is.
    return DocumentFailure{DocumentFailure::Reason::PagesNotPlaced, QStringLiteral("pages could not be written: ") + why, why};
}

void ProductionEvents::documentConverted(int document, int pages, const QStringList &files, bool replacedEarlier,
                                         const RenderNotes &notes)
{
    m_told = document;
    m_inner.documentConverted(document, pages, files, replacedEarlier, notes);
}

void ProductionEvents::documentFailed(int document, const DocumentFailure &failure)
{
    m_told = document;
    m_writer.fail(m_documents.value(document - 1), failure.words);
    m_inner.documentFailed(document, failure);
}

void ProductionEvents::documentStopped(int document)
{
    m_told = document;
    m_inner.documentStopped(document);
}
