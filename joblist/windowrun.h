#pragma once

#include <QStringList>

class JobListModel;

// Lets the window process its pending events (input, repainting) when it has not done so for a
// moment. Long loops that fill the list call it at every step, so the window never goes longer
// than that moment without answering; repainting a long list more often than a screen shows it
// would only slow them down.
void LetWindowRun();
// True when LetWindowRun would let the window run now: a loop can finish what the window should
// see first.
bool WindowRunDue();
// How long the window may go without processing its events during a scan (20 ms unless set);
// 0 lets it run at every call.
void SetWindowRunInterval(int milliseconds);

// Sorts the texts (as QString's operator< orders them) in short stretches, letting the window
// run between them, so that a folder of many thousand names does not hold it up.
void SortLettingWindowRun(QStringList &texts);
// Appends the paths to the job list in stretches, letting the window run between them.
void AppendLettingWindowRun(JobListModel &jobs, const QStringList &paths);
