#include "warmrenderers.h"

#include "enginecontext.h"
#include "pathnames.h"
#include "rendererscript.h"
#include "warmrenderer.h"

#include <QCryptographicHash>
#include <QFile>

#include <algorithm>

WarmRenderers::WarmRenderers(EngineContext &context)
    : m_context(context)
{
    // Windows has none: its script finds its Ghostscript itself (shipped, or from the registry).
#ifndef Q_OS_WIN
    const ConversionJob &job = context.job;
    m_enabled = job.method == ConversionJob::Method::Ghostscript && job.destination != ConversionJob::Destination::None
        && ScriptIsShipped(context.programFolder);
#endif
}

WarmRenderers::~WarmRenderers() = default;

bool WarmRenderers::ScriptIsShipped(const QString &programFolder)
{
    QFile script(JoinPath(JoinPath(programFolder, QStringLiteral("ps")), RendererScriptName()));
    if (!script.open(QIODevice::ReadOnly) || script.size() > (1 << 20))
        return false;
    return QCryptographicHash::hash(script.readAll(), QCryptographicHash::Sha256).toHex()
        == QByteArrayLiteral(QUORVANE_SHIPPED_SCRIPT_SHA256);
}

WarmRenderer *WarmRenderers::idle()
{
    if (!m_enabled)
        return nullptr;
    for (const auto &renderer : m_renderers) {
        if (!renderer->usable()) {
            m_enabled = false; // no Ghostscript to start: the script says so, document by document
            return nullptr;
        }
        if (!renderer->busy())
            return renderer.get();
    }
    if (int(m_renderers.size()) >= std::max(1, m_context.job.renderers))
        return nullptr;
    m_renderers.push_back(std::make_unique<WarmRenderer>(m_context.staging(), m_context.job.profile.explicitScriptArguments(),
                                                         m_context.memoryLimit, m_context.job.profile.thresholdPercent(),
                                                         m_context.job.profile.antialias
                                                             && ImageProfile::takesAntialias(m_context.job.profile.kind)));
    return m_renderers.back().get();
}
