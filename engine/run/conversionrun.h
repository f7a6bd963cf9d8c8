#pragma once

#include "conversionjob.h"
#include "documentresult.h"
#include "password.h"
#include "runsteps.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class ConversionEvents;
class EngineContext;
class Operation;
class RenderAhead;
class TextReader;
class WarmRenderers;

// The "Start Converting" operation: takes the job the front end built, renders each document
// through the chosen method (several at once when there are cores for them, in separate staging
// folders), joins pages when asked, reports every document in list order through the events and
// the specified messages, and ends with "Done.". It can be stopped.
class ConversionRun
{
public:
    explicit ConversionRun(EngineContext &context);
    ~ConversionRun();

    // Runs the job to its end (or its Stop), telling `events` what becomes of each document.
    // `steps`: the stamp's numbers and the step each converted document takes before it is told.
    // Does nothing while a run is under way.
    void run(const ConversionJob &job, ConversionEvents &events, const RunSteps &steps = {});
    bool IsConverting() const { return m_isConverting; }

    // Ends every renderer at once; the document in hand is dropped whole and leaves nothing it
    // wrote; documents already reported converted are kept.
    void stop();

    // Kills every program any run started (renderers, joiners), at once and without waiting:
    // for the program's own end (the window closed, a second Ctrl-C). Safe in a signal handler.
    static void KillEveryChild();

private:
    void convertAll(const ConversionJob &job);
    // Ends the renderers kept warm and those started ahead; messages are shown again.
    void endRenderers();
    // A renderer began document i (in its turn or ahead of it): told, and its text begun.
    void documentStarted(int i);
    // False when the run was stopped before the document was done.
    bool convertDocument(Operation &op, int i);
    // `password`: the one it was converted with, if any.
    DocumentResult renderDocument(Operation &op, int i, const QString &path, const QString &outputName,
                                  std::optional<Password> &password);
    // Tells what became of the document: converted, failed or stopped, decided here alone.
    void finishDocument(int i, const QString &outputName, DocumentResult result, const std::optional<Password> &password);

    EngineContext &m_context;
    bool m_isConverting = false;
    bool m_noStaging = false; // no private folder could be had for this run
    std::unique_ptr<WarmRenderers> m_warm; // outlives m_ahead, whose renders it may hold
    std::unique_ptr<RenderAhead> m_ahead;
    std::unique_ptr<TextReader> m_texts; // when the job asks for the documents' text
    int m_converted = 0;
    int m_failed = 0;
    int m_replaced = 0;
    // What each output name of this run holds: the document that wrote it last, and its files.
    struct Written
    {
        int document = 0;
        QStringList files;
    };
    QHash<QString, Written> m_written;
};
