#pragma once

class Dialogs;
class JobListModel;

// "Add PDF File(s)": the file-open dialog with multiple selection; the chosen paths are appended
// in the dialog's order. Works whatever the pointer shows, also during a run or a scan.
void PushButton1_Click(Dialogs &dialogs, JobListModel &jobs);
