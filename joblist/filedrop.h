#pragma once

#include <QObject>
#include <QStringList>

class Dialogs;
class JobListModel;
class QDropEvent;
class QMimeData;

// Files and folders dropped onto the job list. Installed as an event filter on the list's
// viewport: a drag that carries a list of local files may drop there, anything else is refused.
// Dropped files are appended as they are; a dropped folder adds every file of its tree, folder
// by folder in breadth-first order. Files whose paths are not UTF-8 are not appended (they could
// not be converted); one message at the end tells of them, and nothing else is shown.
class FileDrop : public QObject
{
    Q_OBJECT

public:
    FileDrop(JobListModel &jobs, Dialogs &dialogs, QObject *parent = nullptr);

    // The local paths a drag carries, in its order; empty unless it carries only local files. A
    // path that is not UTF-8 keeps its bytes (namebytes.h).
    static QStringList DroppedPaths(const QMimeData *data);

    // Appends what was dropped, in order.
    void appendDropped(const QStringList &paths);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool offer(QDropEvent *event) const;

    JobListModel &m_jobs;
    Dialogs &m_dialogs;
};
