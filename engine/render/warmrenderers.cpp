#include "warmrenderers.h"

#include "enginecontext.h"
#include "pathnames.h"
#include "rendererscript.h"
#include "warmrenderer.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

WarmRenderers::WarmRenderers(EngineContext &context)
    : m_context(context)
{
    const ConversionJob &job = context.job;
    m_ghostscript = Ghostscript(context.programFolder);
    m_enabled = job.method == ConversionJob::Method::Ghostscript && job.destination != ConversionJob::Destination::None
        && ScriptIsShipped(context.programFolder) && !m_ghostscript.isEmpty();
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

QString WarmRenderers::Ghostscript(const QString &programFolder)
{
#ifdef Q_OS_WIN
    // Only the one shipped beside the script: a site that took it away has the script find its
    // own (registered, or on PATH), and that one is not known to take commands as ours does.
    const QString shipped = JoinPath(JoinPath(programFolder, QStringLiteral("ps")), QStringLiteral("gswin64c.exe"));
    return QFileInfo(shipped).isFile() ? shipped : QString();
#else
    Q_UNUSED(programFolder);
    return QStringLiteral("gs"); // as the script finds it
#endif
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
    m_renderers.push_back(std::make_unique<WarmRenderer>(m_context.staging(), m_ghostscript,
                                                         m_context.job.profile.explicitScriptArguments(),
                                                         m_context.memoryLimit, m_context.job.profile.thresholdPercent(),
                                                         m_context.job.profile.antialias
                                                             && ImageProfile::takesAntialias(m_context.job.profile.kind)));
    return m_renderers.back().get();
}
