#include "warmrenderer.h"

#include "childprocess.h"
#include "foldertree.h"
#include "ghostscriptcommand.h"
#include "pathnames.h"
#include "renderermessages.h"
#include "rendererscript.h"
#include "runtimeerror.h"
#include "stagedpages.h"
#include "stagingarea.h"
#include "tiffpagenumber.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

namespace {

// Renders <pages> from <pdf>, only those of <list> when it is not null, stamped by <stamp> when
// it is not null (the stamp's program, as the script runs it), telling what it substitutes and
// repairs (QUIET off, as the script has it): the output is pointed at the document's folder, the
// PDF is read as a PDF (never as PostScript, whatever its bytes), and the state is put back
// afterwards, so that no document leaves anything behind for the next. Answers with the marker
// and "done" or "failed" on a line of its own.
const char Prelude[] = R"(
/QvRender {
  /QvPdf exch def /QvPages exch def /QvStampProc exch def /QvList exch def
  save mark
  { QvList null ne { /PageList QvList def } if
    /QvStampProc load dup null ne { exec } { pop } ifelse
    /QUIET false def
    << /OutputFile QvPages >> setpagedevice QvPdf (r) file runpdf } stopped
  { QvMarker print ( failed\n) print flush }
  { cleartomark restore QvMarker print ( done\n) print flush } ifelse
} bind def
)";

// The PostScript literal for a path, as hexadecimal: no byte of it is read as syntax. Ghostscript
// takes '/' on Windows too, and matches either separator against its permissions.
QByteArray PostScriptHexString(const QString &path)
{
    return '<' + QDir::fromNativeSeparators(path).toUtf8().toHex() + '>';
}

} // namespace

WarmRenderer::WarmRenderer(StagingArea &staging, const QString &ghostscript, const ImageProfile &profile, qint64 memoryLimit)
    : m_staging(staging)
    , m_ghostscript(ghostscript)
    , m_profile(profile)
    , m_memoryLimit(memoryLimit)
{
}

WarmRenderer::~WarmRenderer()
{
    endRenderer();
}

bool WarmRenderer::startRenderer(const QString &runFolder)
{
    if (!GhostscriptCommand::MayName(runFolder)) {
        m_usable = false;
        return false;
    }
    try {
        m_ownFolder = m_staging.newDocumentFolder();
    } catch (const RuntimeError &) {
        return false;
    }
    m_runFolder = runFolder;
    quint64 nonce[2];
    QRandomGenerator::system()->fillRange(nonce);
    m_marker = "QV-" + QByteArray::number(nonce[0], 16) + QByteArray::number(nonce[1], 16);
    const QStringList arguments
        = GhostscriptCommand::KeptRenderer(m_profile, runFolder, "/QvMarker (" + m_marker + ") def\n" + Prelude);
    m_gs = std::make_unique<ChildProcess>(m_ghostscript, arguments, m_ownFolder, 0);
    m_gs->setEnvironment(RendererEnvironment(m_ownFolder));
    m_gs->setMemoryLimit(m_memoryLimit);
    m_gs->setConversation();
    if (!m_gs->start()) {
        endRenderer();
        m_usable = false;
        return false;
    }
    return true;
}

void WarmRenderer::endRenderer()
{
    m_gs.reset(); // ends it and all it started
    if (!m_ownFolder.isEmpty())
        RemoveFolderTree(std::exchange(m_ownFolder, QString()));
    m_runFolder.clear();
}

bool WarmRenderer::begin(const QString &documentFolder, const QList<PageRange> &pages, const QByteArray &stamp)
{
    if (busy() || !m_usable)
        return false;
    // It may read and write only the run's folder, fixed when it starts: a run folder made anew
    // (a cleaner removed the old one) takes a new renderer.
    const QString runFolder = QFileInfo(documentFolder).path();
    if (m_gs && (!m_gs->isRunning() || runFolder != m_runFolder))
        endRenderer();
    if (!m_gs && !startRenderer(runFolder))
        return false;
    m_gs->clearOutput();
    // A selection is Ghostscript's page list, defined for this document only (undone with it).
    const QByteArray list = pages.isEmpty() ? QByteArray("null") : '(' + PageRangesText(pages).toLatin1() + ')';
    // The stamp's program is ours alone (its data only numbers and hexadecimal strings).
    const QByteArray stampProcedure = stamp.isEmpty() ? QByteArray("null") : "{\n" + stamp + "}";
    m_gs->write(list + ' ' + stampProcedure + ' ' + PostScriptHexString(StagedPageTemplate(documentFolder)) + ' '
                + PostScriptHexString(StagedPdf(documentFolder)) + " QvRender\n");
    m_document = documentFolder;
    m_pages.clear();
    for (const PageRange &range : pages)
        for (int page = range.first; page <= range.last; ++page)
            m_pages.append(page);
    return true;
}

void WarmRenderer::abandon()
{
    if (busy())
        endRenderer();
    m_document.clear();
}

bool WarmRenderer::finish(const std::function<void()> &onTick, const QDeadlineTimer &deadline)
{
    if (!busy())
        return false;
    const QString folder = std::exchange(m_document, QString());
    const QList<int> wanted = std::exchange(m_pages, {});
    const QByteArray done = m_marker + " done" + GhostscriptCommand::LineEnd();
    const QByteArray failed = m_marker + " failed" + GhostscriptCommand::LineEnd();
    m_gs->setDeadline(deadline);
    m_gs->waitUntil([&] { return m_gs->output().endsWith(done) || m_gs->output().endsWith(failed); }, onTick);
    m_gs->setDeadline(QDeadlineTimer(QDeadlineTimer::Forever));
    // Nothing a document left in the temporary folder is there for the next one.
    if (!m_ownFolder.isEmpty()) {
        const QDir tmp(JoinPath(m_ownFolder, QStringLiteral("tmp")));
        for (const QFileInfo &entry : tmp.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
            if (entry.isDir() && !entry.isSymLink())
                RemoveFolderTree(entry.filePath());
            else
                QFile::remove(entry.filePath());
        }
    }
    // Clean: it finished and said nothing but its progress and what it substituted. Anything
    // else goes to the script; and one that did not finish (it failed, or it died) is not trusted
    // with another document.
    const RendererMessages said = ReadRendererMessages(m_gs->output().chopped(m_gs->output().endsWith(done) ? done.size() : 0));
    const bool clean = m_gs->output().endsWith(done) && said.said.trimmed().isEmpty();
    m_notes = said.notes;
    if (!m_gs->output().endsWith(done))
        endRenderer();
    const QStringList pages = StagedPages(folder);
    if (!clean || pages.isEmpty() || (!wanted.isEmpty() && pages.size() != wanted.size())) {
        for (const QString &page : pages)
            QFile::remove(page);
        return false;
    }
    // Ghostscript counts pages through the whole run; the document's get their own numbers again,
    // in their names and in the page number each file carries (from 0, as the script's carry
    // it). Through names of their own first: a new number may be an old one still in the way.
    QStringList moving;
    for (int i = 0; i < pages.size(); ++i) {
        const int number = wanted.isEmpty() ? i + 1 : wanted[i];
        const QString aside = JoinPath(folder, QStringLiteral("page%1.part").arg(i));
        if (!SetTiffPageNumber(pages[i], quint16(number - 1)) || !QFile::rename(pages[i], aside)) {
            for (const QString &page : StagedPages(folder) + moving)
                QFile::remove(page);
            return false;
        }
        moving.append(aside);
    }
    for (int i = 0; i < moving.size(); ++i) {
        if (!QFile::rename(moving[i], StagedPageName(folder, wanted.isEmpty() ? i + 1 : wanted[i]))) {
            for (const QString &page : StagedPages(folder) + moving)
                QFile::remove(page);
            return false;
        }
    }
    QFile::remove(StagedPdf(folder));
    return true;
}
