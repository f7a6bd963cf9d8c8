#include "joblistview.h"

#include "cursorfile.h"
#include "joblistmodel.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

JobListView::JobListView(JobListModel *model, QWidget *parent)
    : QTreeView(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("ListView1"));
    setModel(model);
    setRootIsDecorated(false);
    setUniformRowHeights(true); // keeps a list of 100,000 paths quick
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Entries are moved by our own swapping, never dragged out as data.
    setDragEnabled(false);
    header()->setStretchLastSection(false);
    header()->setSectionsMovable(false);
    setToolTip(QStringLiteral("Drag and drop files here. Double-click item to remove it. Move | line to right and "
                              "out of window to reveal full names."));
}

int JobListView::selectedPosition() const
{
    const QModelIndex current = selectionModel()->currentIndex();
    if (!current.isValid() || !selectionModel()->isSelected(current))
        return 0;
    return current.row() + 1;
}

void JobListView::selectPosition(int position)
{
    const QModelIndex index = m_model->index(position - 1);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
}

void JobListView::removeSelected()
{
    if (m_isBusy && m_isBusy())
        return;
    if (m_model->count() == 0)
        return;
    m_model->removeAt(selectedPosition()); // position 0, nothing selected, removes nothing
}

void JobListView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Delete) { // Shift, Ctrl and Alt make no difference
        removeSelected();
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

void JobListView::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTreeView::mouseDoubleClickEvent(event); // selects the entry under the pointer
    removeSelected();
}

void JobListView::mousePressEvent(QMouseEvent *event)
{
    m_mouseIsDown = true;
    QTreeView::mousePressEvent(event);
    if (indexAt(event->position().toPoint()).isValid())
        itemClick();
    else
        m_dragItem = QPersistentModelIndex(); // a press on empty space carries no entry along
}

void JobListView::itemClick()
{
    // A missing or unreadable image leaves the pointer as it is; the click goes on regardless.
    if (const auto cursor = LoadCursorFile(m_dragImageFile))
        viewport()->setCursor(*cursor);
    const int selected = selectedPosition();
    m_dragItem = selected ? QPersistentModelIndex(m_model->index(selected - 1)) : QPersistentModelIndex();
}

void JobListView::mouseMoveEvent(QMouseEvent *event)
{
    // A release that never arrived (a box opened while the button was held) must not leave a
    // drag behind: what counts is the buttons held in this very move.
    if (m_mouseIsDown && event->buttons() == Qt::NoButton)
        endDrag();
    if (!m_mouseIsDown) {
        QTreeView::mouseMoveEvent(event);
        return;
    }
    // With a button held the list does not select by dragging: the entry travels instead.
    dragOver(event->position().toPoint());
}

void JobListView::mouseReleaseEvent(QMouseEvent *event)
{
    endDrag();
    QTreeView::mouseReleaseEvent(event);
}

void JobListView::focusOutEvent(QFocusEvent *event)
{
    // A box that opens, or another window taken up, ends the drag; a new press starts the next.
    endDrag();
    QTreeView::focusOutEvent(event);
}

void JobListView::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ActivationChange && !isActiveWindow())
        endDrag();
    QTreeView::changeEvent(event);
}

void JobListView::endDrag()
{
    m_mouseIsDown = false;
    // Back to the window's pointer: the arrow, or the hourglass while the window is busy.
    viewport()->unsetCursor();
}

void JobListView::dragOver(const QPoint &position)
{
    const QModelIndex hover = indexAt(position);
    if (!hover.isValid() || !m_dragItem.isValid())
        return;
    const QString dragged = m_dragItem.data().toString();
    // Compared exactly: the pointer still over the dragged entry, or another entry with the same
    // path, swaps nothing.
    if (dragged == hover.data().toString())
        return;
    const int hoverPosition = hover.row() + 1;
    m_model->swap(m_dragItem.row() + 1, hoverPosition);
    selectPosition(hoverPosition);
    m_dragItem = QPersistentModelIndex(m_model->index(hover.row()));
    scrollNearEdge(position, hoverPosition);
}

void JobListView::scrollNearEdge(const QPoint &position, int hoverPosition)
{
    // Near the list's own top or bottom edge (within two rows) the neighbour beyond comes into
    // view, so a drag can carry an entry past what the list shows, wherever the window stands.
    const int zone = 2 * qMax(sizeHintForRow(0), 1);
    if (position.y() < zone && hoverPosition >= 2)
        scrollTo(m_model->index(hoverPosition - 2));
    else if (position.y() >= viewport()->height() - zone && m_model->count() >= hoverPosition + 1)
        scrollTo(m_model->index(hoverPosition));
}
