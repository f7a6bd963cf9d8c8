/*
 * Hands out Ghostscript renderers kept warm for a run. It is enabled only when the job renders
 * with Ghostscript to a destination, the shipped script is unchanged and a Ghostscript program was
 * found. It adds renderers one at a time as they are asked for.
 */
#include "warmrenderers.h"

#include "enginecontext.h"
#include "ghostscriptcommand.h"
#include "pathnames.h"
#include "rendererscript.h"
#include "warmrenderer.h"

#include <QCryptographicHash>
#include <QFile>

#include <algorithm>

WarmRenderers::WarmRenderers(EngineContext &context)
    : m_context(context)
{
    const ConversionJob &job = context.job;
    m_ghostscript = GhostscriptCommand::Program(context.programFolder);
    m_enabled = job.method == ConversionJob::Method::Ghostscript && job.destination != ConversionJob::Destination::None
        && ScriptIsShipped(context.programFolder) && !m_ghostscript.isEmpty();
}

WarmRenderers::~WarmRenderers() = default;

bool WarmRenderers::ScriptIsShipped(const QString &programFolder)
{
    QFile script(JoinPath(JoinPath(programFolder, QStringLiteral("ps")), RendererScriptName()));
    // A file over 1 MiB is refused without being read or hashed.
    if (!script.open(QIODevice::ReadOnly) || script.size() > (1 << 20))
        return false;
    return QCryptographicHash::hash(script.readAll(), QCryptographicHash::Sha256).toHex()
        == QByteArrayLiteral(QUORVANE_SHIPPED_SCRIPT_SHA256);
}

WarmRenderer *WarmRenderers::idle()
{
    if (!m_enabled)
        return nullptr;
    // A single renderer that failed to start disables the whole pool for the rest of the run.
    for (const auto &renderer : m_renderers) {
        if (!renderer->usable()) {
            m_enabled = false; // no Ghostscript to start: the script says so, document by document
            return nullptr;
        }
        if (!renderer->busy())
            return renderer.get();
    }
    // The pool holds at least one renderer even when the job asks for 0 or fewer.
    if (int(m_renderers.size()) >= std::max(1, m_context.job.renderers))
        return nullptr;
    m_renderers.push_back(
        std::make_unique<WarmRenderer>(m_context.staging(), m_ghostscript, m_context.job.profile, m_context.memoryLimit));
    return m_renderers.back().get();
}
