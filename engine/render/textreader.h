#pragma once

#include "textoutcome.h"

#include <map>
#include <memory>

class DocumentText;
class EngineContext;
class Password;

// Reads the text of a run's documents beside their rendering (ConversionJob::text): begun when
// a renderer begins a document, taken once it is converted, so the text costs no time of its own.
class TextReader
{
public:
    explicit TextReader(EngineContext &context);
    ~TextReader();

    // Document numbers count from 1, as the run's events do. Begun once; again after it was taken.
    void begin(int document);
    // Its text, waited for (begun now if it was not). `password`: what the run rendered it with,
    // if anything; a document that cannot be read without it is read again with it.
    TextOutcome take(int document, const Password *password);
    // A document that failed or was stopped: its reading ends.
    void drop(int document);

private:
    std::unique_ptr<DocumentText> read(int document, const Password *password);

    EngineContext &m_context;
    std::map<int, std::unique_ptr<DocumentText>> m_reading;
};
