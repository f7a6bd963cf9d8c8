/*
 * Starts a Ghostscript text read in the constructor and collects its pages in finish(), so the
 * read overlaps with the rendering. Any reason it could not begin is kept in m_why and is reported
 * only by finish(). The folder holding the copy, the log and the page files is removed with the
 * object, after the process has been ended.
 */
#include "documenttext.h"

#include "childprocess.h"
#include "foldertree.h"
#include "ghostscriptcommand.h"
#include "password.h"
#include "pathnames.h"
#include "rendererscript.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>

DocumentText::DocumentText(const QString &pdf, QString folder, const QString &ghostscript, const Password *password)
    : m_folder(std::move(folder))
{
    if (m_folder.isEmpty()) {
        m_why = QStringLiteral("cannot make a folder to read it in");
        return;
    }
    if (ghostscript.isEmpty()) {
        m_why = QStringLiteral("the program's own Ghostscript is not in its ps folder");
        return;
    }
    // Copied under a fixed name, which is the one name the text command permits Ghostscript to
    // read.
    if (!QFile::copy(pdf, JoinPath(m_folder, QStringLiteral("current.pdf")))) {
        m_why = QStringLiteral("cannot read ") + QDir::toNativeSeparators(pdf);
        return;
    }
    m_gs = std::make_unique<ChildProcess>(ghostscript, GhostscriptCommand::Text(password != nullptr), m_folder, 0);
    m_gs->setEnvironment(RendererEnvironment(m_folder));
    m_gs->setMemoryLimit(MemoryLimit);
    m_gs->setErrorLog(JoinPath(m_folder, QStringLiteral("text.log")));
    m_gs->setInput(password ? password->postScriptLine() : QByteArray());
    // Ten minutes; a wait that outlasts it ends Ghostscript and all it started.
    m_gs->setDeadline(QDeadlineTimer(10 * 60 * 1000));
    if (!m_gs->start()) {
        m_gs.reset();
        m_why = QStringLiteral("Ghostscript could not be started");
    }
}

DocumentText::~DocumentText()
{
    m_gs.reset(); // ended before its folder goes
    if (!m_folder.isEmpty())
        RemoveFolderTree(m_folder);
}

std::optional<QByteArray> DocumentText::finish(QString &why)
{
    if (!m_gs) {
        why = m_why;
        return std::nullopt;
    }
    m_gs->waitWhileResponsive();
    // timedOut picks the message, since a run killed at the deadline also shows a nonzero exit
    // code.
    if (m_gs->exitCode() != 0 || m_gs->timedOut()) {
        why = m_gs->timedOut() ? QStringLiteral("its text took too long to read") : QStringLiteral("Ghostscript could not read its text");
        return std::nullopt;
    }
    const QDir folder(m_folder);
    // Sorted by name, the five-digit page numbers keep the pages in order, so page00002.txt comes
    // before page00010.txt.
    const QStringList pages = folder.entryList({QStringLiteral("page*.txt")}, QDir::Files, QDir::Name);
    // A document it could not open (a locked one) ends well, with no page read.
    if (pages.isEmpty()) {
        why = QStringLiteral("Ghostscript could not read its text");
        return std::nullopt;
    }
    QByteArray text;
    for (qsizetype i = 0; i < pages.size(); ++i) {
        QFile page(folder.filePath(pages[i]));
        if (!page.open(QIODevice::ReadOnly)) {
            why = QStringLiteral("cannot read the text of page %1").arg(i + 1);
            return std::nullopt;
        }
        // The form feed goes only between pages, so three pages give two breaks.
        if (i > 0)
            text += PageBreak;
        text += page.readAll();
    }
    return text;
}
