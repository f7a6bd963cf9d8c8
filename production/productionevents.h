#pragma once

#include "conversionevents.h"
#include "documentfinisher.h"
#include "stampnumbering.h"

#include <QHash>
#include <QStringList>

#include <optional>

class ProductionWriter;

// A production's part in a run: each converted document placed in the production before the run
// tells it (a refusal is the document's failure, which the run counts), every failure in the
// report, and, while the run goes on, the number each document's first page will take.
class ProductionEvents : public ConversionEvents, public DocumentFinisher, public StampNumbering
{
public:
    // `documents`: the job's; `text`: whether the production keeps their text (the run reads it).
    ProductionEvents(ConversionEvents &inner, ProductionWriter &writer, QStringList documents, bool text)
        : m_inner(inner)
        , m_writer(writer)
        , m_documents(std::move(documents))
        , m_text(text)
    {
    }

    // StampNumbering: once every earlier document is told, the next number; before, the next
    // number after the pages its earlier documents say they have, and nothing when one does not say.
    std::optional<qint64> firstNumber(int document) override;
    // DocumentFinisher: the pages (in page order) and the text moved into the production.
    std::optional<DocumentFailure> finish(int document, const QStringList &files, const TextOutcome &text) override;

    void runStarted(int documents) override { m_inner.runStarted(documents); }
    void documentStarted(int document) override { m_inner.documentStarted(document); }
    void pageProgress(int document, int pages, int total) override { m_inner.pageProgress(document, pages, total); }
    void documentConverted(int document, int pages, const QStringList &files, bool replacedEarlier,
                           const RenderNotes &notes) override;
    void documentReplaced(int document, int by) override { m_inner.documentReplaced(document, by); }
    void documentFailed(int document, const DocumentFailure &failure) override;
    void documentStopped(int document) override;
    void runFinished(const RunSummary &summary) override { m_inner.runFinished(summary); }

private:
    ConversionEvents &m_inner;
    ProductionWriter &m_writer;
    const QStringList m_documents;
    const bool m_text;
    int m_told = 0;               // documents told so far (they are told in list order)
    QHash<int, int> m_pageCounts; // what each document's file says, asked once
};
