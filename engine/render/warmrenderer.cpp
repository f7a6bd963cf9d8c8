#include "warmrenderer.h"

#include "childprocess.h"
#include "foldertree.h"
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
#include <QRegularExpression>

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

// What the script adds for black and white: every pixel held against one level, `percent` of white.
QByteArray Threshold(int percent)
{
    return "<< /BeginPage { pop << /HalftoneType 3 /Width 1 /Height 1 /Thresholds 1 string dup 0 "
           + QByteArray::number(percent) + " 255 mul 100 div round cvi put >> sethalftone } >> setpagedevice\n";
}

// The PostScript literal for a path, as hexadecimal: no byte of it is read as syntax. Ghostscript
// takes '/' on Windows too, and matches either separator against its permissions.
QByteArray PostScriptHexString(const QString &path)
{
    return '<' + QDir::fromNativeSeparators(path).toUtf8().toHex() + '>';
}

// Ghostscript reads its permissions as a list of patterns, and a % in an output name as the
// place of the page number: a folder whose name holds what either would read as syntax (it
// comes from the environment's temporary folder) is left to the script, which names no path.
bool GhostscriptMayBeToldOf(const QString &folder)
{
#ifdef Q_OS_WIN
    // A drive's colon and either separator are plain there; ';' separates the list, and a colon
    // anywhere else names no folder at all.
    const QString rest = folder.size() > 1 && folder.at(1) == u':' ? folder.mid(2) : folder;
    if (rest.contains(QRegularExpression(QStringLiteral("[:;*?%]"))))
        return false;
    // It takes its command line in the ANSI code page: a name that code page cannot hold as it
    // is would reach its permissions as another name, or, best fitted, with a wildcard in it.
    return QString::fromLocal8Bit(folder.toLocal8Bit()) == folder;
#else
    return !folder.contains(QRegularExpression(QStringLiteral("[:*?%\\\\]")));
#endif
}

#ifdef Q_OS_WIN
// Its C runtime ends each line it writes with a carriage return; its name for the null device.
const QByteArray LineEnd = QByteArrayLiteral("\r\n");
const QString NullOutput = QStringLiteral("nul");
#else
const QByteArray LineEnd = QByteArrayLiteral("\n");
const QString NullOutput = QStringLiteral("/dev/null");
#endif

} // namespace

WarmRenderer::WarmRenderer(StagingArea &staging, const QString &ghostscript, const QStringList &imageArguments,
                           qint64 memoryLimit, int threshold, bool antialias)
    : m_staging(staging)
    , m_ghostscript(ghostscript)
    , m_image(imageArguments)
    , m_memoryLimit(memoryLimit)
    , m_threshold(threshold)
    , m_antialias(antialias)
{
}

WarmRenderer::~WarmRenderer()
{
    endRenderer();
}

bool WarmRenderer::startRenderer(const QString &runFolder)
{
    if (!GhostscriptMayBeToldOf(runFolder)) {
        m_usable = false;
        return false;
    }
    try {
        m_ownFolder = m_staging.newDocumentFolder();
    } catch (const RuntimeError &) {
        return false;
    }
    m_runFolder = runFolder;
    const QString permitted = QDir::fromNativeSeparators(runFolder) + QStringLiteral("/*");
    const QString device = m_image.value(0);
    quint64 nonce[2];
    QRandomGenerator::system()->fillRange(nonce);
    m_marker = "QV-" + QByteArray::number(nonce[0], 16) + QByteArray::number(nonce[1], 16);

    QByteArray prelude = "/QvMarker (" + m_marker + ") def\n" + Prelude;
    if (device == QLatin1String("tiffg3") || device == QLatin1String("tiffg4"))
        prelude += Threshold(m_threshold);
    // Commands come one line at a time from standard input, which stays open.
    prelude += "(%stdin) (r) file cvx exec\n";
    QStringList arguments{
        QStringLiteral("-q"), QStringLiteral("-dSAFER"), QStringLiteral("-dNOPAUSE"), QStringLiteral("-dNOPROMPT"),
        QStringLiteral("-dUseCropBox"), QStringLiteral("-r") + m_image.value(1), QStringLiteral("-sDEVICE=") + device,
        QStringLiteral("-sCompression=") + m_image.value(2), QStringLiteral("-dMaxStripSize=1000000"),
        QStringLiteral("--permit-file-read=") + permitted, QStringLiteral("--permit-file-write=") + permitted,
        QStringLiteral("-sOutputFile=") + NullOutput};
    if (m_antialias)
        arguments += {QStringLiteral("-dTextAlphaBits=4"), QStringLiteral("-dGraphicsAlphaBits=4")};
    arguments += {QStringLiteral("-c"), QString::fromUtf8(prelude)};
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
    const QByteArray done = m_marker + " done" + LineEnd;
    const QByteArray failed = m_marker + " failed" + LineEnd;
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
