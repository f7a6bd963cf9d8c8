#include "acrobatbackend.h"

#include "acrobatpages.h"
#include "automation.h"
#include "dialogs.h"
#include "enginecontext.h"
#include "pathnames.h"
#include "runtimeerror.h"

#include <QDir>

#include <memory>

namespace {

const QString failureMessage = QStringLiteral(
    "Unable to create PDF with Adobe Acrobat Pro. Do you have Adobe Acrobat Pro (pay version) installed?");

// Acrobat takes the platform's own spelling of a path (backslashes on Windows).
QString acrobatPath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// The page files of B that the save left in the output name's folder, as full paths.
QStringList pagesSaved(const QString &folder, const QString &base,
                       const std::optional<PageFileSnapshot> &before)
{
    if (!before)
        return {};
    const std::optional<PageFileSnapshot> after = SnapshotPageFiles(folder, base);
    if (!after)
        return {};
    QStringList paths;
    for (const QString &name : NewPageFiles(base, *before, *after))
        paths.append(JoinPath(folder, name));
    return paths;
}

} // namespace

DocumentResult PDF_To_TIFF_Acrobat(EngineContext &context, const QString &path, const QString &outputName)
{
    DocumentResult result = DocumentResult::failed(DocumentFailure::of(DocumentFailure::Reason::AcrobatFailed));

    // Declared in this order so that they are released bridge first, application last, on every
    // way out; a failure skips Close and Exit and leaves only the release.
    std::unique_ptr<AutomationObject> app;
    std::unique_ptr<AutomationObject> doc;
    std::unique_ptr<AutomationObject> bridge;
    try {
        if (!context.automation)
            throw RuntimeError(RuntimeError::CannotCreateObject);
        app = context.automation->create(QStringLiteral("AcroExch.app"));
        doc = context.automation->create(QStringLiteral("AcroExch.PDDoc"));
        if (doc->call(QStringLiteral("Open"), {acrobatPath(path)}).toBool()) {
            bridge = doc->object(QStringLiteral("GetJSObject"));
            if (!bridge) {
                context.dialogs.message(failureMessage);
            } else {
                const QString folder = GetParentFolder(outputName);
                const QString base = RemoveExtension(GetFileName(outputName));
                const std::optional<PageFileSnapshot> before = SnapshotPageFiles(folder, base);
                const QVariant saved = bridge->call(QStringLiteral("SaveAs"),
                                                    {acrobatPath(outputName), QStringLiteral("com.adobe.acrobat.tiff")});
                // A save that answers false wrote nothing usable, though no error was raised.
                if (saved.typeId() == QMetaType::Bool && !saved.toBool())
                    throw RuntimeError(RuntimeError::PathFileAccessError);
                result.pages = pagesSaved(folder, base, before);
                result.pageCount = int(result.pages.size());
            }
            doc->call(QStringLiteral("Close"));
            result.converted = true;
        }
        app->call(QStringLiteral("Exit"));
    } catch (const RuntimeError &) {
        context.dialogs.message(failureMessage);
    }
    return result;
}
