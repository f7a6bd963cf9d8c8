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

std::optional<QByteArray> DocumentText::Extract(const QString &pdf, const QString &workFolder, const QString &programFolder,
                                                const Password *password, QString &why)
{
    QTemporaryDir folder(JoinPath(workFolder, QStringLiteral("text-XXXXXX")));
    const QString ghostscript = WarmRenderers::Ghostscript(programFolder);
    if (!folder.isValid() || !QDir(folder.path()).mkdir(QStringLiteral("tmp"))) {
        why = QStringLiteral("cannot make a folder in ") + workFolder;
        return std::nullopt;
    }
    if (ghostscript.isEmpty()) {
        why = QStringLiteral("the program's own Ghostscript is not in its ps folder");
        return std::nullopt;
    }
    if (!QFile::copy(pdf, folder.filePath(QStringLiteral("current.pdf")))) {
        why = QStringLiteral("cannot read ") + QDir::toNativeSeparators(pdf);
        return std::nullopt;
    }
    // Read as a PDF only, as the renderer reads it, and allowed to read nothing else.
    QStringList arguments{QStringLiteral("-q"), QStringLiteral("-dSAFER"), QStringLiteral("-dBATCH"), QStringLiteral("-dNOPAUSE"),
                          QStringLiteral("-sDEVICE=txtwrite"), QStringLiteral("--permit-file-read=current.pdf"),
                          QStringLiteral("-sOutputFile=page%05d.txt")};
    if (password) {
        // Never in an argument: read from standard input into PDFPassword, as the script does.
        arguments << QStringLiteral("-c") << QStringLiteral("(_stdin) dup 0 37 put (r) file token { /PDFPassword exch def } if");
    }
    arguments << QStringLiteral("-c") << QStringLiteral("(current.pdf) (r) file runpdf");
    ChildProcess gs(ghostscript, arguments, folder.path(), 0);
    gs.setEnvironment(RendererEnvironment(folder.path()));
    gs.setMemoryLimit(MemoryLimit);
    gs.setErrorLog(folder.filePath(QStringLiteral("text.log")));
    gs.setInput(password ? password->postScriptLine() : QByteArray());
    gs.setDeadline(QDeadlineTimer(10 * 60 * 1000));
    if (!gs.start()) {
        why = QStringLiteral("Ghostscript could not be started");
        return std::nullopt;
    }
    gs.waitWhileResponsive();
    if (gs.exitCode() != 0 || gs.timedOut()) {
        why = gs.timedOut() ? QStringLiteral("its text took too long to read") : QStringLiteral("Ghostscript could not read its text");
        return std::nullopt;
    }
    const QStringList pages = QDir(folder.path()).entryList({QStringLiteral("page*.txt")}, QDir::Files, QDir::Name);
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
        if (i > 0)
            text += PageBreak;
        text += page.readAll();
    }
    return text;
}
