#pragma once

#include <QSet>
#include <QString>

#include <memory>

class EngineContext;
class Operation;
class RenderAhead;
class WarmRenderers;

// The "Start Converting" operation: takes the job list and the choices as a job when it starts,
// renders each document through the chosen method (several at once when there are cores for
// them, in separate staging folders), joins pages when asked, reports documents that yielded
// nothing in list order, and ends with "Done.". It can be stopped.
class ConversionRun
{
public:
    explicit ConversionRun(EngineContext &context);
    ~ConversionRun();

    void PushButton2_Click();
    bool IsConverting() const { return m_isConverting; }

    // Ends every renderer at once; the document in hand is dropped, finished ones are kept.
    void stop();

    // Documents rendered at once (1: strictly in turn); the number of cores unless set.
    void setRenderers(int renderers) { m_renderers = renderers; }
    // Failures only in the list and one summary at the end, instead of a box each.
    void setDontStopForFailures(bool dontStop) { m_dontStop = dontStop; }

private:
    void convertAll();
    void convertDocument(Operation &op, int i);
    void settle(int i, const QString &outputName);

    EngineContext &m_context;
    bool m_isConverting = false;
    int m_renderers;
    bool m_dontStop = false;
    bool m_noStaging = false; // no private folder could be had for this run
    std::unique_ptr<WarmRenderers> m_warm; // outlives m_ahead, whose renders it may hold
    std::unique_ptr<RenderAhead> m_ahead;
    int m_converted = 0;
    int m_failed = 0;
    QSet<QString> m_outputNames; // of this run, to tell when a document replaced another's pages
};
