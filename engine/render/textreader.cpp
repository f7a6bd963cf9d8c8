/*
 * Keeps one DocumentText per document number: begin() starts a reading without a password, and
 * take() waits for it and removes it. When that reading yields no text and a password is given,
 * take() reads the document once more with the password. drop() discards a reading without waiting
 * for it.
 */
#include "textreader.h"

#include "documenttext.h"
#include "enginecontext.h"
#include "ghostscriptcommand.h"
#include "runtimeerror.h"
#include "stagingarea.h"

TextReader::TextReader(EngineContext &context)
    : m_context(context)
{
}

TextReader::~TextReader() = default;

std::unique_ptr<DocumentText> TextReader::read(int document, const Password *password)
{
    // If no staging folder can be made, the folder stays empty and DocumentText receives it as it
    // is.
    QString folder;
    try {
        folder = m_context.staging().newDocumentFolder();
    } catch (const RuntimeError &) {
        // The document says why it cannot be read.
    }
    // Documents count from 1, so a number outside the list gives QList::value's empty path.
    return std::make_unique<DocumentText>(m_context.job.documents.value(document - 1), folder,
                                          GhostscriptCommand::Program(m_context.programFolder), password);
}

void TextReader::begin(int document)
{
    if (m_reading.count(document) == 0)
        m_reading[document] = read(document, nullptr);
}

TextOutcome TextReader::take(int document, const Password *password)
{
    begin(document);
    // begin() has just ensured an entry exists, so `reading` is never a null pointer here.
    const std::unique_ptr<DocumentText> reading = std::move(m_reading[document]);
    m_reading.erase(document);
    TextOutcome outcome;
    outcome.text = reading->finish(outcome.why);
    // A locked document is read again with the password it was rendered with.
    if (!outcome.text && password) {
        outcome.why.clear();
        outcome.text = read(document, password)->finish(outcome.why);
    }
    return outcome;
}

void TextReader::drop(int document)
{
    m_reading.erase(document);
}
