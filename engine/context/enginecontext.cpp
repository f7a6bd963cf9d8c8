/*
 * Builds the run's context and creates its staging area on first use, under the parent folders set
 * for it. Setting a new temporary parent drops the current area, so the next staging() builds a
 * fresh one.
 */
#include "enginecontext.h"

#include "stagingarea.h"

EngineContext::EngineContext(Messages &messages, ConversionView &view, QString programFolder)
    : m_runDialogs(messages)
    , dialogs(m_runDialogs)
    , view(view)
    , programFolder(std::move(programFolder))
{
}

EngineContext::~EngineContext() = default;

StagingArea &EngineContext::staging()
{
    if (!m_staging)
        m_staging = std::make_unique<StagingArea>(m_tempParents);
    return *m_staging;
}

void EngineContext::setTempFolder(const QString &parent)
{
    m_tempParents = {parent};
    m_staging.reset();
}
