#pragma once

#include <QPersistentModelIndex>
#include <QTreeView>

#include <functional>

class JobListModel;

// ListView1: the job list in report view with one column. Besides showing the list it offers the
// list's own edits: Delete (with any modifier) and double-click remove the selected entry, and
// dragging an entry with the mouse moves it by swapping it with the entry under the pointer.
class JobListView : public QTreeView
{
    Q_OBJECT

public:
    explicit JobListView(JobListModel *model, QWidget *parent = nullptr);

    JobListModel *jobList() const { return m_model; }
    // The selected entry's position (from 1), or 0 when none is selected.
    int selectedPosition() const;
    void selectPosition(int position);

    // Removal does nothing while this says the window is busy (the hourglass shows).
    void setBusyTest(std::function<bool()> isBusy) { m_isBusy = std::move(isBusy); }
    // The pointer image shown while an entry is dragged; read anew at every entry click.
    void setDragImageFile(const QString &path) { m_dragImageFile = path; }

    // Removes the selected entry unless the window is busy or the list is empty.
    void removeSelected();

    // The entry that a drag moves, or an invalid index when it is no longer listed.
    QModelIndex dragItem() const { return m_dragItem; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void itemClick();
    void endDrag();
    void dragOver(const QPoint &position);
    void scrollNearEdge(const QPoint &position, int hoverPosition);

    JobListModel *m_model;
    std::function<bool()> m_isBusy;
    QString m_dragImageFile;

    bool m_mouseIsDown = false;
    QPersistentModelIndex m_dragItem; // lets go by itself when its entry is removed or cleared
};
