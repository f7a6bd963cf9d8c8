#pragma once

#include <QString>

class EngineContext;

// The "Start Converting" operation: works through the job list one document at a time, renders
// each through the chosen method, joins pages when asked, reports documents that yielded nothing,
// and ends with "Done.".
class ConversionRun
{
public:
    explicit ConversionRun(EngineContext &context);

    void PushButton2_Click();
    bool IsConverting() const { return m_isConverting; }

private:
    void convertAll();
    void convertDocument(class Operation &op, int i);

    EngineContext &m_context;
    bool m_isConverting = false;
};
