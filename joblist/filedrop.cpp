#include "filedrop.h"

#include "addablefiles.h"
#include "dialogs.h"
#include "filedrop_platform.h"
#include "joblistmodel.h"
#include "namebytes.h"
#include "nottextnotice.h"
#include "pathnames.h"
#include "subfolders.h"

#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

FileDrop::FileDrop(JobListModel &jobs, Dialogs &dialogs, QObject *parent)
    : QObject(parent)
    , m_jobs(jobs)
    , m_dialogs(dialogs)
{
}

QStringList FileDrop::DroppedPaths(const QMimeData *data)
{
    if (!data || !data->hasUrls())
        return {};
    QStringList paths;
    for (const QUrl &url : data->urls()) {
        if (!url.isLocalFile() || url.toLocalFile().isEmpty())
            return {};
        if (const std::optional<QString> notText = PathNotText(url)) {
            paths.append(*notText);
            continue;
        }
        // In the platform's own form: on Windows a URL's path comes with "/".
        paths.append(QDir::toNativeSeparators(url.toLocalFile()));
    }
    return paths;
}

bool FileDrop::offer(QDropEvent *event) const
{
    if (DroppedPaths(event->mimeData()).isEmpty()) {
        event->ignore();
        return false;
    }
    // The list only records paths: never tell the source the files were moved, or it may
    // delete them.
    if (event->possibleActions() & Qt::CopyAction)
        event->setDropAction(Qt::CopyAction);
    else if (event->possibleActions() & Qt::LinkAction)
        event->setDropAction(Qt::LinkAction);
    else {
        event->ignore();
        return false;
    }
    event->accept();
    return true;
}

bool FileDrop::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
        offer(static_cast<QDropEvent *>(event));
        return true;
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        if (offer(drop)) {
            // Scanning a dropped folder may take a while: the drag source is released first.
            QMetaObject::invokeMethod(
                this, [this, paths = DroppedPaths(drop->mimeData())] { appendDropped(paths); },
                Qt::QueuedConnection);
        }
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}

void FileDrop::appendDropped(const QStringList &paths)
{
    const QChar separator(separatorOf(nativePathStyle()));
    // Dropped files go into the list in batches, each before the window gets to run, so that
    // whatever the user does meanwhile comes after them, as it would have one by one.
    QStringList files;
    QStringList notText; // files whose paths are not UTF-8: they could not be converted
    const auto appendFiles = [&] {
        m_jobs.append(files);
        files.clear();
    };
    for (const QString &path : paths) {
        if (WindowRunDue()) {
            appendFiles();
            LetWindowRun();
        }
        if (!IsFolderPath(path)) {
            (HasStrayBytes(path) ? notText : files).append(path);
            continue;
        }
        appendFiles();
        QStringList folders{path + separator};
        GetSubDirectories2016(folders, true, m_dialogs);
        for (const QString &entry : std::as_const(folders)) {
            try {
                AppendLettingWindowRun(m_jobs, AddableFilesIn(entry.chopped(1), QStringLiteral("*.*"), &notText));
            } catch (const std::exception &) {
                // a folder that cannot be listed adds nothing; the drop goes on
            }
            LetWindowRun();
        }
    }
    appendFiles();
    TellFilesNotText(m_dialogs, notText);
}
