#pragma once

#include "password.h"

#include <QByteArray>
#include <QStringList>

#include <map>
#include <memory>
#include <optional>

class DocumentText;

// Reads the text of a production's documents beside their rendering: begun when a renderer begins
// a document, taken once it is converted, so the text costs no time of its own.
class TextReader
{
public:
    TextReader(QStringList documents, QString workFolder, QString programFolder, std::optional<Password> password);
    ~TextReader();

    // Document numbers count from 1, as the run's events do. Begun once; again after it was taken.
    void begin(int document);
    // Its text, waited for (begun now if it was not); empty when it cannot be read, which a
    // document of scanned pages gives too.
    QByteArray take(int document);
    // A document that failed or was stopped: its reading ends.
    void drop(int document);

private:
    const QStringList m_documents;
    const QString m_workFolder;
    const QString m_programFolder;
    const std::optional<Password> m_password;
    std::map<int, std::unique_ptr<DocumentText>> m_reading;
};
