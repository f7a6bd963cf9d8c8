#include "adddialog.h"

#include "dialogs.h"
#include "fileattributes.h"
#include "joblistmodel.h"
#include "operation.h"
#include "pathnames.h"

#include <QDir>

namespace {

// The steps of Form1.PushButton1_Click ("Add File(s)"), by the numbers its error reports print.
enum AddFilesStep : int {
    AskForFiles = 108,
    AddOneFile = 118,
    CleanPath = 130,
    AddFile = 132,
};

const QString AddFilesLocation = QStringLiteral("Plinthar2021/08/31.Form1.PushButton1_Click");
const QString Title = QStringLiteral("Add File(s) - Use Ctrl & Shift to select multiple files");
const QString Filter = QStringLiteral("PDF Files (*.pdf)");
const QString TooManyFiles = QStringLiteral("You've selected too many files to add.\r\r"
                                            "Please try adding via the \"Add All\" button.");

// The dialog's answer has room for this many characters.
constexpr qsizetype NameBufferSize = 30000;

// The length of the answer as the dialog spells it: one path alone, or the folder (without
// its trailing separator unless it is a root) followed by every name, each after a separator.
qsizetype answerLength(const QStringList &paths)
{
    if (paths.size() <= 1)
        return paths.isEmpty() ? 0 : paths.first().size();
    QString folder = GetParentFolder(paths.first());
    if (!IsRootFolder(folder))
        folder.chop(1);
    qsizetype length = folder.size();
    for (const QString &path : paths)
        length += 1 + GetFileName(path).size();
    return length;
}

} // namespace

void PushButton1_Click(Dialogs &dialogs, JobListModel &jobs)
{
    Operation op(dialogs, AddFilesLocation);
    QStringList chosen;
    bool tooMany = false;
    op.step(AskForFiles, [&] {
        chosen = dialogs.openFiles(Title, Filter);
        // In the platform's own form: Qt's dialog answers with "/" on Windows too.
        for (QString &path : chosen)
            path = QDir::toNativeSeparators(path);
        tooMany = answerLength(chosen) > NameBufferSize;
    });
    if (tooMany) {
        dialogs.message(TooManyFiles);
        return;
    }
    if (chosen.isEmpty()) // 110
        return;

    if (chosen.size() == 1) {
        // One file is taken exactly as the dialog gave it.
        op.step(AddOneFile, [&] { jobs.append(chosen.first()); });
        return;
    }
    for (const QString &path : std::as_const(chosen)) {
        QString cleaned;
        op.step(CleanPath, [&] { cleaned = CollapseBackslashes(path); });
        op.step(AddFile, [&] { jobs.append(cleaned); });
    }
}
