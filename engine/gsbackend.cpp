#include "gsbackend.h"

#include "conversionview.h"
#include "dialogs.h"
#include "enginecontext.h"
#include "filechange.h"
#include "fileprobe.h"
#include "folderlisting.h"
#include "operation.h"
#include "pathnames.h"
#include "runandwait.h"
#include "stagedfiles.h"

#include <QCoreApplication>

namespace {

#ifdef Q_OS_WIN
const QString ScriptName = QStringLiteral("pdf2tiff2.bat");
#else
const QString ScriptName = QStringLiteral("pdf2tiff2.sh");
#endif
const QString StagedName = QStringLiteral("current.pdf");
const QString PagePattern = QStringLiteral("current*.tif");

} // namespace

QString PageFileName(const QString &outputName, int page)
{
    return RemoveExtension(outputName) + QStringLiteral("-%1.tif").arg(page, 3, 10, QChar(u'0'));
}

void PDF_To_TIFF_GS(EngineContext &context, const QString &pFilename, const QString &outputName)
{
    Operation op(context.dialogs, QStringLiteral("Plinthar2021/08/31.PDF.PDF_To_TIFF_GS"));
    ConversionView &view = context.view;
    QString staging; // the staging folder, with its trailing separator
    QString staged;  // the staged copy of the PDF
    op.setExtraLines([&] {
        return QStringList{QStringLiteral("pFilename: ") + pFilename,
                           QStringLiteral("Environ(TEMP) \\ps\\current.pdf: ") + staged};
    });
    context.pagesWritten.clear();

    // Without a private staging folder there is nowhere safe to render.
    if (!op.unnumbered([&] { staging = WithTrailingSeparator(JoinPath(context.temp(), QStringLiteral("ps"))); })) {
        context.DocumentConverted = false;
        return;
    }
    staged = staging + StagedName;
    op.unnumbered([&] { RefreshFolder(JoinPath(context.programFolder, QStringLiteral("ps")), staging); });
    op.step(102, [&] { view.setApplicationBusy(true); });
    op.step(106, [&] {
        ForceDeleteFile(staged);
        // pages an interrupted document left behind must not become pages of this one
        ForceDeleteFile(staging + PagePattern);
    });
    op.step(108, [&] { view.setApplicationBusy(true); });
    op.step(110, [&] { CopyFileReplacing(pFilename, staged); });

    // The copy is complete when it returns; a copy that failed has been reported, and the
    // document is given up rather than waited for.
    bool rendered = false;
    if (op.step(112, [&] { rendered = FileExists(staged); }) && rendered) {
        op.step(118, [&] { ShellExecuteAndWait(staging + ScriptName, 0, staging); });
        op.step(120, [&] { view.setApplicationBusy(true); });
        // The script has ended. A staged copy still there means it could not render every page:
        // the document failed, and whatever pages it left are not a whole document.
        op.step(122, [&] {
            if (FileExists(staged)) {
                ForceDeleteFile(staging + PagePattern);
                ForceDeleteFile(staged);
            }
        });
    }

    QStringList pages;
    op.step(128, [&] { pages = GetFilesInFolder(staging, PagePattern); });
    op.step(138, [&] { view.setApplicationBusy(true); });
    op.step(140, [&] { context.DocumentConverted = false; });
    for (int i = 1; i <= pages.size(); ++i) {
        op.step(142, [&] { context.DocumentConverted = true; });
        op.step(146, [&] {
            const QString target = PageFileName(outputName, i);
            MoveFileReplacing(staging + pages[i - 1], target);
            context.pagesWritten.append(target);
        });
    }
    op.step(150, [&] { view.setApplicationBusy(true); });
    op.step(152, [&] { pages = GetFilesInFolder(staging, PagePattern); });
    for (const QString &page : std::as_const(pages))
        op.step(156, [&] { ForceDeleteFile(staging + page); });
    op.step(160, [&] { view.setApplicationBusy(false); });
}
