/*
 * Keeps one running copy's staging folders: a private folder chosen from the parent list, one
 * locked "run-" folder inside it, and a "doc-" folder per document inside that. newDocumentFolder
 * first has privateFolder re-check or re-choose the private folder, then reopens the run if the
 * run folder was removed or replaced. openRun sets the run, its lock and its recorded identity
 * together, and closeRun clears them.
 */
#include "stagingarea.h"

#include "fileidentity.h"
#include "foldertree.h"
#include "pathnames.h"
#include "privatefolder.h"
#include "runtimeerror.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>


StagingArea::StagingArea(QStringList parents)
    : m_parents(std::move(parents))
{
}

StagingArea::~StagingArea()
{
    // The run folder is removed first, through its lock, before the private folder that holds it.
    closeRun();
    // A folder of an unpredictable name was made for this start alone.
    if (m_uniquePrivate && IsPrivateFolder(m_private))
        RemoveFolderTree(m_private);
}

QString StagingArea::privateFolder()
{
    if (!m_private.isEmpty() && IsPrivateFolder(m_private))
        return m_private;
    // First use, or the folder went away or changed hands: choose again, never adopt.
    closeRun();
    const PrivateFolder chosen = OpenPrivateFolder(m_parents.isEmpty() ? TemporaryParents() : m_parents);
    // The previous private folder is removed only after a new one is chosen, and only if it was
    // made unique for this start.
    if (m_uniquePrivate && IsPrivateFolder(m_private))
        RemoveFolderTree(m_private);
    m_private = chosen.path;
    m_uniquePrivate = chosen.unique;
    // After the first takeNotice, later choices never bring a notice back.
    if (!chosen.notice.isEmpty() && !m_noticeTaken)
        m_notice = chosen.notice;
    RemoveAbandonedRuns(m_private);
    return m_private;
}

void StagingArea::openRun()
{
    const QString run = MakeUniqueFolder(m_private, QStringLiteral("run-"));
    RunLock lock = RunLock::Create(run);
    const FileIdentity identity = IdentityOf(run);
    // On failure the fresh folder is removed and nothing is recorded, so m_run stays empty as
    // closeRun left it.
    if (!lock.isHeld() || !identity.known) {
        lock.removeFolder(run);
        throw RuntimeError::about(RuntimeError::PermissionDenied, run);
    }
    m_run = run;
    m_lock = std::move(lock);
    m_runIdentity = identity;
}

void StagingArea::closeRun()
{
    if (m_run.isEmpty())
        return;
    m_lock.removeFolder(m_run);
    m_run.clear();
    m_runIdentity = {};
}

QString StagingArea::newDocumentFolder()
{
    privateFolder();
    // An identity that differs from the recorded one means another folder now has the same name,
    // so a fresh run is opened.
    if (m_run.isEmpty() || !IsPrivateFolder(m_run) || !(IdentityOf(m_run) == m_runIdentity)) {
        closeRun();
        openRun();
    }
    const QString document = MakeUniqueFolder(m_run, QStringLiteral("doc-"));
    if (!QDir().mkdir(JoinPath(document, QStringLiteral("tmp"))))
        throw RuntimeError::about(RuntimeError::PathNotFound, document);
    return document;
}

bool StagingArea::isIntact(const QString &documentFolder) const
{
    return !m_run.isEmpty() && QDir::cleanPath(GetParentFolder(documentFolder)) == QDir::cleanPath(m_run) && IsPrivateFolder(m_private)
        && IsPrivateFolder(m_run) && IdentityOf(m_run) == m_runIdentity && IsPrivateFolder(documentFolder);
}

QString StagingArea::takeNotice()
{
    m_noticeTaken = true;
    return std::exchange(m_notice, QString());
}

void StagingArea::RemoveAbandonedRuns(const QString &privateFolder)
{
    const QStringList runs =
        QDir(privateFolder).entryList({QStringLiteral("run-*")}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString &name : runs) {
        const QString run = JoinPath(privateFolder, name);
        if (!IsPrivateFolder(run))
            continue;
        RunLock lock = RunLock::Take(run);
        if (!lock.isHeld()) {
            // Held by a running copy, or a folder caught between its making and its lock: an old
            // lockless one is what a crash at that moment leaves.
            const QFileInfo info(run);
            // A folder is skipped if a lock file is present or it changed less than 600 seconds
            // ago, since it may be between creation and locking.
            if (QFileInfo::exists(JoinPath(run, RunLock::FileName)) || info.lastModified().secsTo(QDateTime::currentDateTime()) < 600)
                continue;
            RemoveFolderTree(run);
            continue;
        }
        lock.removeFolder(run);
    }
}
