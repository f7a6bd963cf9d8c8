#include "multipage.h"

#include "conversionview.h"
#include "dialogs.h"
#include "enginecontext.h"
#include "fileprobe.h"
#include "foldertree.h"
#include "jobentries.h"
#include "multipage_platform.h"
#include "operation.h"
#include "pathnames.h"
#include "progressbar.h"
#include "runandwait.h"
#include "runtimeerror.h"
#include "stagedfiles.h"
#include "stagingarea.h"
#include "version.h" // the joiner's own

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <cmath>

// Q_INIT_RESOURCE declares its function where it stands: not in an anonymous namespace.
static void initConverterResource()
{
    Q_INIT_RESOURCE(converter);
}

namespace {

// The steps of "Start Converting" (Form1.PushButton2_Click) that join a document's pages, by the
// numbers its error reports print; the step that deletes joined pages is the caller's.
enum JoinStep : int {
    TakePages = 168,
    FormArguments = 170,
    ListPage = 180,
    RunJoiner = 188,
    TellJoinFailed = 189,
};

QByteArray carriedConverter()
{
    initConverterResource();
    QFile image(QStringLiteral(":/custom/101"));
    if (!image.open(QIODevice::ReadOnly))
        throw RuntimeError(RuntimeError::FileNotFound);
    return image.readAll();
}

bool holds(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (QFileInfo(path).isSymLink() || !file.open(QIODevice::ReadOnly) || file.size() != bytes.size())
        return false;
    return file.readAll() == bytes;
}

// The last line a program wrote to its log, without its own name in front: "tiffjoin: x" -> "x".
QString lastLine(const QString &log)
{
    QFile file(log);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    file.seek(std::max<qint64>(0, file.size() - 4096));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    QString line = lines.isEmpty() ? QString() : lines.last().trimmed();
    if (line.startsWith(QStringLiteral("tiffjoin: ")))
        line = line.mid(10);
    return line.left(300);
}

} // namespace

QString InstalledConverterName()
{
    return ProgramFileName(QStringLiteral("tiffjoin"));
}

QString ConverterFileName()
{
    return ProgramFileName(QStringLiteral("tiffjoin-%1").arg(QLatin1String(TIFFJOIN_VERSION)));
}

QString PlaceConverter(EngineContext &context, bool toRun)
{
    const QString installed = JoinPath(context.programFolder, InstalledConverterName());
    const QFileInfo info(installed);
    if (info.isFile() && info.isExecutable())
        return installed;

    const QString folder = context.staging().privateFolder();
    if (toRun && MountedNoExec(folder))
        throw RuntimeError(RuntimeError::PermissionDenied,
                           QStringLiteral("The joiner cannot run from %1: its file system does not allow programs. "
                                          "Install %2 beside the program.")
                               .arg(folder, InstalledConverterName()));
    const QString converter = JoinPath(folder, ConverterFileName());
    const QByteArray bytes = carriedConverter();
    if (holds(converter, bytes))
        return converter;
    // Missing, or not what we carry: whatever is there is never run, ours takes its place.
    WriteFileReplacing(bytes, converter, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return converter;
}

DocumentResult AssembleMultipage(EngineContext &context, Operation &op, const QString &pdfPath,
                                 const QString &outputName, const DocumentResult &rendered, bool pagesStaged,
                                 int pageStep)
{
    ConversionView &view = context.view;
    // Only the pages the renderer wrote for this document, in page order: a user's own files
    // that share the base name are never joined or deleted.
    QStringList pages;
    op.step(TakePages, [&] { pages = rendered.pages; });
    QStringList arguments;
    op.step(FormArguments, [&] {
        arguments = {QStringLiteral("-o"), outputName, QStringLiteral("-out"), QStringLiteral("tiff"),
                     QStringLiteral("-multi"), QStringLiteral("-list0"), QStringLiteral("-")};
    });
    // Names beginning with "~" are some program's temporary files, never pages; unless the
    // document's own name begins with it, when every page of it does.
    const bool tildeDocument = GetFileName(outputName).startsWith(u'~');
    QStringList joined;
    QByteArray pageList; // on standard input: no command line is long enough for every document
    for (const QString &page : std::as_const(pages)) {
        if (GetFileName(page).startsWith(u'~') && !tildeDocument)
            continue;
        op.step(ListPage, [&] {
            pageList += JoinerListName(GetShortPath(CollapseBackslashes(page))) + '\0';
            joined.append(page);
        });
    }

    // Nothing new to join (Acrobat gave no script bridge and has said so already).
    if (joined.isEmpty())
        return {true, {}, 1, {}, {}};
    int exitCode = -1;
    QString said; // the joiner's own words when it fails: a full disk, a name too long
    op.step(RunJoiner, [&] {
        // A read-only result is the user's "keep this".
        try {
            RefuseReadOnlyTarget(outputName);
        } catch (const RuntimeError &error) {
            said = error.description();
            throw;
        }
        const QString converter = PlaceConverter(context);
        ProgressBar &bar = view.progressBar();
        const QString logFolder = context.staging().newDocumentFolder();
        const auto removeLog = qScopeGuard([&] { RemoveFolderTree(logFolder); });
        const QString log = JoinPath(logFolder, QStringLiteral("joiner.log"));
        exitCode = RunAndWait(converter, arguments, 0, &bar, bar.text(), static_cast<int>(std::nearbyint(bar.value())),
                              view.jobList().count(), pageList, log);
        said = lastLine(log);
    });
    // A join that failed must not cost the user the pages.
    if (exitCode != 0 || !IsExistingFile(outputName)) {
        if (context.stopRequested()) // ended by the user, not failed: the caller drops the pages
            return {false, pagesStaged ? QStringList() : joined, 0, {}, {}};
        DocumentFailure failure = DocumentFailure::of(DocumentFailure::Reason::JoinFailed, said);
        if (!said.isEmpty())
            failure.words += QStringLiteral(": ") + said;
        op.step(TellJoinFailed, [&] {
            context.dialogs.message(QStringLiteral("Could not create TIFF on ") + pdfPath
                                    + (said.isEmpty() ? QString() : QStringLiteral(" (") + said + u')'));
        });
        return DocumentResult::failed(failure);
    }
    if (!pagesStaged) {
        for (const QString &page : std::as_const(joined)) {
            if (page != outputName)
                op.step(pageStep, [&] { QFile::remove(page); }); // a literal name, never a pattern
        }
    }
    return {true, {outputName}, int(joined.size()), {}, {}};
}
