// Runs "Add All PDF File(s) In Folder" headless over a folder tree, the way the window would:
// the extension and the folder are answered, the files go into a fresh job list each run.
//   bench_folderscan [--runs N] [--shown] [--drop | --drop-files] FOLDER EXTENSION
// Prints the number of entries, the best time of the runs, the longest stretch the window went
// without processing its events (in the best run), and the heap the filled list holds.
// --shown puts the list on an (offscreen) screen, as in the window.
// --drop drops the folder onto the list instead; --drop-files drops every file of the folder
// (not its sub-folders) as one drop of that many files. EXTENSION is then not used.
#include "filedrop.h"
#include "folderscan.h"
#include "joblistmodel.h"
#include "joblistview.h"
#include "settingsstore.h"

#include "fakedialogs.h"
#include "fakeview.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <malloc.h>

#include <algorithm>
#include <memory>

namespace {

size_t heapInUse()
{
    return mallinfo2().uordblks;
}

// The longest time between two turns of the event loop while it runs.
class GapWatch
{
public:
    GapWatch()
    {
        m_tick.setInterval(0);
        QObject::connect(&m_tick, &QTimer::timeout, [this] {
            m_longest = std::max(m_longest, m_since.nsecsElapsed());
            m_since.start();
        });
    }
    void start()
    {
        m_longest = 0;
        m_since.start();
        m_tick.start();
    }
    double stopMilliseconds()
    {
        m_tick.stop();
        m_longest = std::max(m_longest, m_since.nsecsElapsed());
        return m_longest / 1e6;
    }

private:
    QTimer m_tick;
    QElapsedTimer m_since;
    qint64 m_longest = 0;
};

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
    const bool dropFolder = args.removeAll(QStringLiteral("--drop")) > 0;
    const bool dropFiles = args.removeAll(QStringLiteral("--drop-files")) > 0;
    if (args.size() != 2) {
        QTextStream(stderr) << "usage: bench_folderscan [--runs N] [--shown] [--drop | --drop-files] FOLDER "
                               "EXTENSION\n";
        return 2;
    }
    const QString folder = args.at(0);
    const QString extension = args.at(1);
    QTemporaryDir settings;
    UseSettingsFile(settings.filePath(QStringLiteral("settings.ini")));
    QStringList dropped{folder};
    if (dropFiles) {
        dropped.clear();
        for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Unsorted))
            dropped.append(folder + u'/' + name);
    }

    QTextStream out(stdout);
    double best = 1e9;
    double bestGap = 0;
    int entries = 0;
    size_t listBytes = 0;
    GapWatch gaps;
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
        FileDrop drop(*jobs, dialogs);

        QElapsedTimer timer;
        gaps.start();
        timer.start();
        if (dropFolder || dropFiles)
            drop.appendDropped(dropped);
        else
            PushButton4_Click(dialogs, *jobs, window);
        const double seconds = timer.nsecsElapsed() / 1e9;
        const double gap = gaps.stopMilliseconds();
        if (seconds < best) {
            best = seconds;
            bestGap = gap;
        }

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
    out << "longest wait ms: " << bestGap << '\n';
    if (!shown)
        out << "list bytes: " << listBytes << '\n';
    return 0;
}
