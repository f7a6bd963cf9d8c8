#include "stagingarea.h"

#include "pathnames.h"
#include "privatefolder.h"
#include "runtimeerror.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

const QString LockName = QStringLiteral(".lock");

unsigned long long identityOf(const QString &folder)
{
#ifdef Q_OS_WIN
    Q_UNUSED(folder);
    return 1;
#else
    struct stat st {};
    if (::lstat(QFile::encodeName(folder).constData(), &st) != 0)
        return 0;
    return (static_cast<unsigned long long>(st.st_dev) << 40) ^ static_cast<unsigned long long>(st.st_ino);
#endif
}

// An exclusive lock on the run folder's lock file, kept while the descriptor is open; -1 when
// someone else holds it or it cannot be had.
int lockRun(const QString &runFolder, bool create)
{
#ifdef Q_OS_WIN
    Q_UNUSED(runFolder);
    Q_UNUSED(create);
    return 0;
#else
    const int flags = O_RDWR | O_NOFOLLOW | O_CLOEXEC | (create ? O_CREAT | O_EXCL : 0);
    const int fd = ::open(QFile::encodeName(JoinPath(runFolder, LockName)).constData(), flags, 0600);
    if (fd < 0)
        return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
#endif
}

} // namespace

void RemoveFolderTree(const QString &folder)
{
    if (folder.isEmpty())
        return;
    // QDir::removeRecursively removes links themselves and never what they point to.
    QDir(folder).removeRecursively();
}

StagingArea::StagingArea(QStringList parents)
    : m_parents(std::move(parents))
{
}

StagingArea::~StagingArea()
{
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
    if (m_uniquePrivate && IsPrivateFolder(m_private))
        RemoveFolderTree(m_private);
    m_private = chosen.path;
    m_uniquePrivate = chosen.unique;
    if (!chosen.notice.isEmpty() && !m_noticeTaken)
        m_notice = chosen.notice;
    RemoveAbandonedRuns(m_private);
    return m_private;
}

void StagingArea::openRun()
{
    const QString run = MakeUniqueFolder(m_private, QStringLiteral("run-"));
    const int fd = lockRun(run, true);
    if (fd < 0) {
        RemoveFolderTree(run);
        throw RuntimeError::about(RuntimeError::PermissionDenied, run);
    }
    m_run = run;
    m_lockFd = fd;
    m_runIdentity = identityOf(run);
}

void StagingArea::closeRun()
{
    if (m_run.isEmpty())
        return;
    RemoveFolderTree(m_run);
#ifndef Q_OS_WIN
    if (m_lockFd >= 0)
        ::close(m_lockFd);
#endif
    m_lockFd = -1;
    m_run.clear();
    m_runIdentity = 0;
}

QString StagingArea::newDocumentFolder()
{
    privateFolder();
    if (m_run.isEmpty() || !IsPrivateFolder(m_run) || identityOf(m_run) != m_runIdentity) {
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
        && IsPrivateFolder(m_run) && identityOf(m_run) == m_runIdentity && IsPrivateFolder(documentFolder);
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
        const int fd = lockRun(run, false);
        if (fd < 0) {
            // Held by a running copy, or a folder caught between its making and its lock: an old
            // lockless one is what a crash at that moment leaves.
            const QFileInfo info(run);
            if (QFileInfo::exists(JoinPath(run, LockName)) || info.lastModified().secsTo(QDateTime::currentDateTime()) < 600)
                continue;
            RemoveFolderTree(run);
            continue;
        }
        RemoveFolderTree(run);
#ifndef Q_OS_WIN
        ::close(fd);
#endif
    }
}
