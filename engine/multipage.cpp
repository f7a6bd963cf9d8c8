#include "multipage.h"

#include "conversionview.h"
#include "dialogs.h"
#include "enginecontext.h"
#include "filechange.h"
#include "fileprobe.h"
#include "jobentries.h"
#include "operation.h"
#include "pathnames.h"
#include "progressbar.h"
#include "runandwait.h"
#include "runtimeerror.h"
#include "version.h" // the joiner's own

#include <QFile>

#include <cmath>

QString ConverterFileName()
{
#ifdef Q_OS_WIN
    return QStringLiteral("tiffjoin-%1.exe").arg(QLatin1String(TIFFJOIN_VERSION));
#else
    return QStringLiteral("tiffjoin-%1").arg(QLatin1String(TIFFJOIN_VERSION));
#endif
}

QString PlaceConverter(const QString &tempFolder)
{
    const QString converter = JoinPath(tempFolder, ConverterFileName());
    if (FileExists(converter))
        return converter;
    Q_INIT_RESOURCE(converter);
    QFile image(QStringLiteral(":/custom/101"));
    if (!image.open(QIODevice::ReadOnly))
        throw RuntimeError(RuntimeError::FileNotFound);
    WriteFileIfMissing(image.readAll(), converter,
                       QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return converter;
}

void AssembleMultipage(EngineContext &context, Operation &op, const QString &converter, const QString &pdfPath,
                       const QString &outputName)
{
    ConversionView &view = context.view;
    // Only the pages the renderer wrote for this document, in page order: a user's own files
    // that share the base name are never joined or deleted.
    QStringList pages;
    op.step(168, [&] { pages = context.pagesWritten; });
    QStringList arguments;
    op.step(170, [&] { arguments = {QStringLiteral("-o"), outputName, QStringLiteral("-out"), QStringLiteral("tiff"),
                                    QStringLiteral("-multi")}; });
    // Names beginning with "~" are some program's temporary files, never pages; unless the
    // document's own name begins with it, when every page of it does.
    const bool tildeDocument = GetFileName(outputName).startsWith(u'~');
    QStringList joined;
    for (const QString &page : std::as_const(pages)) {
        if (GetFileName(page).startsWith(u'~') && !tildeDocument)
            continue;
        op.step(180, [&] {
            arguments.append(GetShortPath(CollapseBackslashes(page)));
            joined.append(page);
        });
    }

    // Nothing new to join (Acrobat gave no script bridge and has said so already).
    if (joined.isEmpty())
        return;
    int exitCode = -1;
    op.step(188, [&] {
        ProgressBar &bar = view.progressBar();
        exitCode = RunAndWait(converter, arguments, 0, &bar, bar.text(), static_cast<int>(std::nearbyint(bar.value())),
                              view.jobList().count());
    });
    // A join that failed must not cost the user the pages.
    if (exitCode != 0 || !IsExistingFile(outputName)) {
        op.step(189, [&] { context.dialogs.message(QStringLiteral("Could not create TIFF on ") + pdfPath); });
        return;
    }
    const int deleteStep = view.isOptionSelected(1) ? 192 : 196;
    for (const QString &page : std::as_const(joined)) {
        if (page != outputName)
            op.step(deleteStep, [&] { QFile::remove(page); }); // a literal name, never a pattern
    }
}
