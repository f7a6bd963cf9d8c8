#pragma once

#include "rendererscript.h"

#include <QList>
#include <QString>

#include <map>
#include <optional>
#include <memory>

class ChildProcess;
class EngineContext;
class WarmRenderer;

// A document whose rendering was started before its turn: staged in a folder of its own, its
// script running (or already done) while the run waits for earlier documents.
struct PendingRender
{
    QString folder;                        // removed with it
    std::unique_ptr<ChildProcess> process; // the script, running or ended
    WarmRenderer *warm = nullptr;          // or the warm renderer it was given to
    std::optional<qint64> stampFirst;      // the number its page 1 was stamped with, if stamped
    ~PendingRender();
};

// Renders the documents after the current one on the otherwise idle cores. Results are taken in
// list order, so everything the user sees keeps the order of the job list.
class RenderAhead
{
public:
    explicit RenderAhead(EngineContext &context);
    ~RenderAhead();

    // Keeps up to `renderers - 1` documents after `current` (from 1) rendering. A stamped job's
    // document whose first number cannot be known yet is left for a later call. Returns the
    // documents begun now, for the run to tell.
    QList<int> fill(int current);

    // The render started for document `index`, if any; the caller owns it from then on.
    std::unique_ptr<PendingRender> take(int index);
    // Whether document `index` was started ahead and not yet taken.
    bool isPending(int index) const
    {
        // A document refused ahead keeps an empty entry, so it is not tried again: not begun.
        const auto found = m_pending.find(index);
        return found != m_pending.end() && found->second;
    }
    // Documents rendering (or rendered) ahead and not yet taken.
    int pendingCount() const { return int(m_pending.size()); }

    // Ends every renderer and removes what they staged.
    void stopAll();

private:
    std::unique_ptr<PendingRender> start(const QString &pdf, std::optional<qint64> stampFirst);

    EngineContext &m_context;
    std::map<int, std::unique_ptr<PendingRender>> m_pending;
};
