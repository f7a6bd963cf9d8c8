#pragma once

#include <QString>

#include <functional>

class Dialogs;
class JobListModel;
class QUrl;

// The example PDFs that ship in the folder "Samples" beside the program.

// The key the sample record is scrambled with.
inline constexpr char16_t SampleRecordKey[] = u"drumvale";

// Notes which files the Samples folder holds now: their full paths joined by "|", scrambled, saved
// as the setting "Snapshot". A missing Samples folder records no file. Failures pass up.
void RecordSampleFiles(const QString &programFolder);

// Appends each recorded sample that still exists and is not listed yet, in recorded order, then
// asks whether to open the Samples folder and, on Yes, opens it (its answer is not checked).
// Failures pass up; the files added so far stay.
void LoadSampleFiles(JobListModel &jobList, Dialogs &dialogs, const QString &programFolder,
                     const std::function<bool(const QUrl &)> &openUrl);
