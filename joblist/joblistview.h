#pragma once

#include <QTreeView>

class JobListModel;

// ListView1: the job list in report view with one column.
class JobListView : public QTreeView
{
    Q_OBJECT

public:
    explicit JobListView(JobListModel *model, QWidget *parent = nullptr);

    JobListModel *jobList() const { return m_model; }
    // The selected entry's position (from 1), or 0 when none is selected.
    int selectedPosition() const;
    void selectPosition(int position);

private:
    JobListModel *m_model;
};
