/*
 * Runs the Add All command: it asks for an extension and a folder, remembering each, gathers the
 * folder's tree with GetSubDirectories2016, and appends the matching files of each folder in turn.
 * Each step runs inside one Operation under its own number, which is the number an error report
 * gives. An empty extension or a cancelled folder choice ends the command before the hourglass
 * shows. Paths that are not UTF-8 are gathered across all folders and reported once, after the
 * pointer is restored.
 */
#include "folderscan.h"

#include "addablefiles.h"
#include "dialogs.h"
#include "windowpointer.h"
#include "joblistmodel.h"
#include "nottextnotice.h"
#include "operation.h"
#include "pathnames.h"
#include "settingsstore.h"
#include "subfolders.h"

#include <optional>

namespace {

// The steps of Form1.PushButton4_Click ("Add All"), by the numbers its error reports print.
enum FolderScanStep : int {
    AskExtension = 100,
    SaveExtension = 104,
    PickFolder = 106,
    ShowHourglass = 110,
    StartFromFolder = 112,
    GatherSubFolders = 114,
    ListFiles = 120,
    AddFiles = 122,
    RestorePointer = 132,
    SaveLastFolder = 334,
};

const QString FolderScanLocation = QStringLiteral("Plinthar2021/08/31.Form1.PushButton4_Click");
const QString ExtensionKey = QStringLiteral("Extension");
const QString LastFolderKey = QStringLiteral("LastFolder");

const QString ExtensionPrompt = QStringLiteral(
    "Enter file extension to load:\r\r(* for all files, txt for all txt files, doc for all doc files, etc.)");

} // namespace

void PushButton4_Click(Dialogs &dialogs, JobListModel &jobs, WindowPointer &window)
{
    Operation op(dialogs, FolderScanLocation);

    QString extension;
    op.step(AskExtension, [&] {
        const std::optional<QString> answer =
            dialogs.inputBox(ExtensionPrompt, GetSetting(ExtensionKey, QStringLiteral("pdf")));
        // A cancelled box gives no value and is treated like an empty answer, which ends the
        // command below.
        extension = answer.value_or(QString());
        if (!extension.isEmpty())
            SaveSetting(ExtensionKey, extension);
    });
    if (extension.isEmpty()) // 102
        return;
    op.step(SaveExtension, [&] { SaveSetting(ExtensionKey, extension); });

    QString folder;
    op.step(PickFolder, [&] {
        folder = dialogs.browseForFolder(QStringLiteral("Please select folder:"),
                                         GetSetting(LastFolderKey, QString()));
    });
    if (folder.isEmpty()) // 108
        return;
    op.step(SaveLastFolder, [&] { SaveSetting(LastFolderKey, folder); });

    op.step(ShowHourglass, [&] { window.setPointer(Pointer::Hourglass); });
    QStringList folders;
    // The start folder gets the native separator because sub-folder paths are built by appending a
    // name to their parent; for example "/data" enters the list as "/data/".
    op.step(StartFromFolder, [&] { folders = {folder + QChar(separatorOf(nativePathStyle()))}; });
    op.step(GatherSubFolders, [&] { GetSubDirectories2016(folders, true, dialogs); });

    // "*" means every file, with or without a dot.
    const QString pattern = QStringLiteral("*.") + extension;
    QStringList notText; // matching files whose paths are not UTF-8: they could not be converted
    for (const QString &entry : std::as_const(folders)) {
        const QString current = entry.chopped(1); // without its trailing separator
        QStringList paths;
        op.step(ListFiles, [&] { paths = AddableFilesIn(current, pattern, &notText); });
        op.step(AddFiles, [&] { AppendLettingWindowRun(jobs, paths); });
        // A large tree takes a while to list: the window stays alive between folders.
        LetWindowRun();
    }
    op.step(RestorePointer, [&] { window.setPointer(Pointer::Default); });
    TellFilesNotText(dialogs, notText);
}
