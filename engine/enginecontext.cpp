/*
 * Builds the engine's context and finds its private temporary folder only when first asked.
 */
#include "enginecontext.h"

#include "privatetemp.h"

EngineContext::EngineContext(Dialogs &dialogs, ConversionView &view, QString programFolder)
    : dialogs(dialogs)
    , view(view)
    , programFolder(std::move(programFolder))
{
}

QString EngineContext::temp() const
{
    // The folder is looked up once and kept; an empty result is looked up again on the next call.
    if (m_temp.isEmpty())
        m_temp = PrivateTempFolder();
    return m_temp;
}
