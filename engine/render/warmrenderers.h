#pragma once

#include <QString>

#include <memory>
#include <vector>

class EngineContext;
class WarmRenderer;

// The run's renderers kept warm, one per renderer the job may use, started as they are needed.
// There are none (idle() gives null) unless the job renders with Ghostscript through the
// script that was shipped: a script edited at a site is run as it stands, document by document.
// On Windows the Ghostscript shipped in the program's ps folder must be there too
// (GhostscriptCommand::Program).
class WarmRenderers
{
public:
    explicit WarmRenderers(EngineContext &context);
    ~WarmRenderers();

    // One that is not rendering a document now; null when all are, or when there are none.
    WarmRenderer *idle();

    // True when the script in `programFolder`'s ps folder is the one shipped with the program.
    static bool ScriptIsShipped(const QString &programFolder);

private:
    EngineContext &m_context;
    bool m_enabled = false;
    QString m_ghostscript;
    std::vector<std::unique_ptr<WarmRenderer>> m_renderers;
};
