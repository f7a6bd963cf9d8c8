/*
 * Runs Ghostscript's text device over a copy of a PDF in a fresh temporary folder. The child
 * process is started in the constructor and collected in finish(). Any failure before the start is
 * kept in m_why and handed back by finish. The child writes one text file per page, and finish
 * joins them in name order with a form feed between. Extract is the constructor and finish run
 * back to back.
 */
#include "documenttext.h"

#include "childprocess.h"
#include "password.h"
#include "pathnames.h"
#include "rendererscript.h"
#include "warmrenderers.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

DocumentText::DocumentText(const QString &pdf, const QString &workFolder, const QString &programFolder,
                           const Password *password)
    : m_folder(std::make_unique<QTemporaryDir>(JoinPath(workFolder, QStringLiteral("text-XXXXXX"))))
{
    // The renderer is looked up first, but its result matters only once the folder is known to
    // exist.
    const QString ghostscript = WarmRenderers::Ghostscript(programFolder);
    // On either failure m_gs stays empty, so finish returns m_why.
    if (!m_folder->isValid() || !QDir(m_folder->path()).mkdir(QStringLiteral("tmp"))) {
        m_why = QStringLiteral("cannot make a folder in ") + workFolder;
        return;
    }
    if (ghostscript.isEmpty()) {
        m_why = QStringLiteral("the program's own Ghostscript is not in its ps folder");
        return;
    }
    // Copying under a fixed name keeps the user's file name out of Ghostscript's arguments and
    // lets the read permit name exactly one file.
    if (!QFile::copy(pdf, m_folder->filePath(QStringLiteral("current.pdf")))) {
        m_why = QStringLiteral("cannot read ") + QDir::toNativeSeparators(pdf);
        return;
    }
    // Read as a PDF only, as the renderer reads it, and allowed to read nothing else.
    QStringList arguments{QStringLiteral("-q"), QStringLiteral("-dSAFER"), QStringLiteral("-dBATCH"), QStringLiteral("-dNOPAUSE"),
                          QStringLiteral("-sDEVICE=txtwrite"), QStringLiteral("--permit-file-read=current.pdf"),
                          QStringLiteral("-sOutputFile=page%05d.txt")};
    if (password) {
        // Never in an argument: read from standard input into PDFPassword, as the script does.
        arguments << QStringLiteral("-c") << QStringLiteral("(_stdin) dup 0 37 put (r) file token { /PDFPassword exch def } if");
    }
    // This runs last, after any password has been defined.
    arguments << QStringLiteral("-c") << QStringLiteral("(current.pdf) (r) file runpdf");
    m_gs = std::make_unique<ChildProcess>(ghostscript, arguments, m_folder->path(), 0);
    m_gs->setEnvironment(RendererEnvironment(m_folder->path()));
    m_gs->setMemoryLimit(MemoryLimit);
    m_gs->setErrorLog(m_folder->filePath(QStringLiteral("text.log")));
    // With no password, no argument reads standard input and the input is empty.
    m_gs->setInput(password ? password->postScriptLine() : QByteArray());
    // Ten minutes; once passed, finish reports it through timedOut().
    m_gs->setDeadline(QDeadlineTimer(10 * 60 * 1000));
    if (!m_gs->start()) {
        // Dropping the process makes finish take the m_why path.
        m_gs.reset();
        m_why = QStringLiteral("Ghostscript could not be started");
    }
}

DocumentText::~DocumentText() = default;

std::optional<QByteArray> DocumentText::finish(QString &why)
{
    if (!m_gs) {
        why = m_why;
        return std::nullopt;
    }
    m_gs->waitWhileResponsive();
    // A timeout counts as a failure whatever the exit code.
    if (m_gs->exitCode() != 0 || m_gs->timedOut()) {
        why = m_gs->timedOut() ? QStringLiteral("its text took too long to read") : QStringLiteral("Ghostscript could not read its text");
        return std::nullopt;
    }
    const QDir folder(m_folder->path());
    // Name order matches page order because the numbers are padded to five digits, so
    // page00002.txt sorts before page00010.txt.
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
        // Three pages give page1, form feed, page2, form feed, page3, with no break at either end.
        if (i > 0)
            text += PageBreak;
        text += page.readAll();
    }
    return text;
}

std::optional<QByteArray> DocumentText::Extract(const QString &pdf, const QString &workFolder, const QString &programFolder,
                                                const Password *password, QString &why)
{
    // The temporary object lives until finish returns, and its folder is then removed with it.
    return DocumentText(pdf, workFolder, programFolder, password).finish(why);
}
