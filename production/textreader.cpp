/*
 * Keeps one DocumentText per document number from begin until take or drop, so a document's text
 * is read while it renders. take finishes that reading and, when it yields nothing and the
 * production has a password, extracts again with that password.
 */
#include "textreader.h"

#include "documenttext.h"

TextReader::TextReader(QStringList documents, QString workFolder, QString programFolder, std::optional<Password> password)
    : m_documents(std::move(documents))
    , m_workFolder(std::move(workFolder))
    , m_programFolder(std::move(programFolder))
    , m_password(std::move(password))
{
}

TextReader::~TextReader() = default;

void TextReader::begin(int document)
{
    // A reading already under way is not restarted. Numbers count from 1, so document 1 is entry
    // 0, and a number out of range reads an empty path.
    if (m_reading.count(document) == 0)
        m_reading[document] = std::make_unique<DocumentText>(m_documents.value(document - 1), m_workFolder, m_programFolder, nullptr);
}

QByteArray TextReader::take(int document)
{
    begin(document);
    // The entry is moved out and erased before finishing, so a later begin for the same number
    // starts a fresh reading.
    const std::unique_ptr<DocumentText> reading = std::move(m_reading[document]);
    m_reading.erase(document);
    QString why;
    std::optional<QByteArray> text = reading->finish(why);
    // A locked document is read again with the production's password (the renderer had it too).
    if (!text && m_password)
        text = DocumentText::Extract(m_documents.value(document - 1), m_workFolder, m_programFolder, &*m_password, why);
    return text.value_or(QByteArray());
}

void TextReader::drop(int document)
{
    m_reading.erase(document);
}
