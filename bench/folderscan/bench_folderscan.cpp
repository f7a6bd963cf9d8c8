// Runs "Add All PDF File(s) In Folder" headless over a folder tree, the way the window would:
// the extension and the folder are answered, the files go into a fresh job list each run.
//   bench_folderscan [--runs N] [--shown] FOLDER EXTENSION
// Prints the number of entries, the best time of the runs, and the heap the filled list holds.
// --shown puts the list on an (offscreen) screen, as in the window.
#include "folderscan.h"
#include "joblistmodel.h"
#include "joblistview.h"
#include "settingsstore.h"

#include "fakedialogs.h"
#include "fakeview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include <malloc.h>

#include <algorithm>
#include <memory>

namespace {

size_t heapInUse()
{
    return mallinfo2().uordblks;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    int runs = 5;
    if (const qsizetype at = args.indexOf(QStringLiteral("--runs")); at >= 0 && at + 1 < args.size()) {
        runs = std::max(1, args.at(at + 1).toInt());
        args.remove(at, 2);
    }
    const bool shown = args.removeAll(QStringLiteral("--shown")) > 0;
    if (args.size() != 2) {
        QTextStream(stderr) << "usage: bench_folderscan [--runs N] [--shown] FOLDER EXTENSION\n";
        return 2;
    }
    const QString folder = args.at(0);
    const QString extension = args.at(1);
    QTemporaryDir settings;
    UseSettingsFile(settings.filePath(QStringLiteral("settings.ini")));

    QTextStream out(stdout);
    double best = 1e9;
    int entries = 0;
    size_t listBytes = 0;
    for (int run = 0; run < runs; ++run) {
        FakeDialogs dialogs;
        dialogs.inputAnswers.append(extension);
        dialogs.folderAnswers.append(folder);
        FakeView window;
        const size_t before = heapInUse();
        auto jobs = std::make_unique<JobListModel>();
        std::unique_ptr<JobListView> view;
        if (shown) {
            view = std::make_unique<JobListView>(jobs.get());
            view->resize(520, 169);
            view->show();
            QCoreApplication::processEvents();
        }

        QElapsedTimer timer;
        timer.start();
        PushButton4_Click(dialogs, *jobs, window);
        best = std::min(best, timer.nsecsElapsed() / 1e9);

        if (!dialogs.reports.isEmpty()) {
            out << "report: " << QString(dialogs.reports.first()).replace(u'\r', u' ') << '\n';
            return 1;
        }
        entries = jobs->count();
        if (!shown)
            listBytes = heapInUse() - before;
    }
    out << "entries: " << entries << '\n';
    out << "seconds: " << best << '\n';
    if (!shown)
        out << "list bytes: " << listBytes << '\n';
    return 0;
}
