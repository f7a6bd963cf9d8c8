/*
 * Keeps the window answering during long loops: one shared timer lets events be processed only
 * once the interval has passed, and the sort and append helpers split their work into stretches,
 * letting the window run between them.
 */
#include "windowrun.h"

#include "joblistmodel.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>

namespace {

int &windowRunInterval()
{
    static int milliseconds = 20;
    return milliseconds;
}

QElapsedTimer &sinceLastRun()
{
    static QElapsedTimer timer;
    return timer;
}

} // namespace

bool WindowRunDue()
{
    // A timer never started is invalid, so the first call always runs the window; an interval of 0
    // makes every call due.
    return !sinceLastRun().isValid() || sinceLastRun().elapsed() >= windowRunInterval();
}

void LetWindowRun()
{
    if (!WindowRunDue())
        return;
    QCoreApplication::processEvents();
    sinceLastRun().start();
}

void SetWindowRunInterval(int milliseconds)
{
    windowRunInterval() = milliseconds;
}

namespace {

// Long enough that a stretch costs little bookkeeping, short enough to take well under the
// window's interval.
constexpr qsizetype Stretch = 4096;

} // namespace

void SortLettingWindowRun(QStringList &texts)
{
    const qsizetype n = texts.size();
    for (qsizetype lo = 0; lo < n; lo += Stretch) {
        std::sort(texts.begin() + lo, texts.begin() + std::min(n, lo + Stretch));
        LetWindowRun();
    }
    // Sorted stretches merged pairwise, wider and wider; a stable merge, element by element.
    for (qsizetype width = Stretch; width < n; width *= 2) {
        QStringList merged;
        merged.reserve(n);
        QString *items = texts.data();
        for (qsizetype lo = 0; lo < n; lo += 2 * width) {
            const qsizetype mid = std::min(n, lo + width);
            // A last run with no partner is copied over unchanged: with 10000 texts and width
            // 4096, lo 8192 gives mid = hi = 10000.
            const qsizetype hi = std::min(n, lo + 2 * width);
            qsizetype i = lo;
            qsizetype j = mid;
            while (i < mid || j < hi) {
                // A right element equal to the left one is not taken first, so equal texts keep
                // their earlier order.
                if (j >= hi || (i < mid && !(items[j] < items[i])))
                    merged.append(std::move(items[i++]));
                else
                    merged.append(std::move(items[j++]));
                if (merged.size() % Stretch == 0)
                    LetWindowRun();
            }
        }
        texts = std::move(merged);
    }
}

void AppendLettingWindowRun(JobListModel &jobs, const QStringList &paths)
{
    // Up to 16384 paths go in as one append, without letting the window run.
    if (paths.size() <= Stretch * 4) {
        jobs.append(paths);
        return;
    }
    for (qsizetype at = 0; at < paths.size(); at += Stretch * 4) {
        jobs.append(paths.mid(at, Stretch * 4));
        LetWindowRun();
    }
}
