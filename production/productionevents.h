#pragma once

#include "conversionevents.h"

#include <QHash>
#include <QStringList>

#include <functional>
#include <optional>

class ProductionWriter;
class TextReader;

// A run's events with each converted document moved into the production before it is told on:
// one whose pages cannot all be placed is told failed, and every failure goes to the report. It
// also knows, while the run goes on, which number each document's first page will take.
class ProductionEvents : public ConversionEvents
{
public:
    // `documents`: the job's; `pageFiles(i, pages)`: where the job wrote document i's pages;
    // `texts`: what reads their text, when the production has text.
    ProductionEvents(ConversionEvents &inner, ProductionWriter &writer, QStringList documents,
                     std::function<QStringList(int document, int pages)> pageFiles, TextReader *texts)
        : m_inner(inner)
        , m_writer(writer)
        , m_documents(std::move(documents))
        , m_pageFiles(std::move(pageFiles))
        , m_texts(texts)
    {
    }

    // The number document `document`'s first page takes: once every earlier document is told, the
    // next number; before, the next number after the pages its earlier documents say they have,
    // and nothing when one does not say.
    std::optional<qint64> firstNumber(int document);

    void runStarted(int documents) override { m_inner.runStarted(documents); }
    void documentStarted(int document) override;
    void pageProgress(int document, int pages, int total) override { m_inner.pageProgress(document, pages, total); }
    void documentConverted(int document, int pages, bool replacedEarlier, const RenderNotes &notes) override;
    void documentReplaced(int document, int by) override { m_inner.documentReplaced(document, by); }
    void documentFailed(int document, const DocumentFailure &failure) override;
    void documentStopped(int document) override;
    void runFinished(const RunSummary &summary) override;

private:
    ConversionEvents &m_inner;
    ProductionWriter &m_writer;
    const QStringList m_documents;
    const std::function<QStringList(int, int)> m_pageFiles;
    TextReader *const m_texts;
    int m_told = 0;         // documents told so far (they are told in list order)
    int m_notPlaced = 0;    // converted by the run, failed here
    QHash<int, int> m_pageCounts; // what each document's file says, asked once
};
