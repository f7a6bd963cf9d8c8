/*
 * Drives Form1's job list with synthetic mouse and key events and checks the entries, the
 * selection and the pointer shapes that result. init() builds a fresh WindowFixture with the hand
 * cursor and drag image shipped, loads and shows the window, and caches its view and model.
 * cleanup() destroys the fixture, so no test sees another's list. Mouse input goes straight to the
 * view's viewport at row centres taken from visualRect. selectPosition and selectedPosition count
 * from 1, while model rows count from 0.
 */
#include "windowfixture.h"

#include "joblistmodel.h"
#include "joblistview.h"

#include <QApplication>
#include <QGroupBox>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

namespace {

// Builds a mouse event with both local and global positions and delivers it synchronously through
// sendEvent, so its effect is visible on return. held is the set of buttons down during the event,
// and button is the one that changed: NoButton for a move, LeftButton with held empty for a
// release.
void sendMouse(QWidget *widget, QEvent::Type type, QPoint at, Qt::MouseButtons held,
               Qt::MouseButton button = Qt::NoButton)
{
    QMouseEvent event(type, at, widget->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

} // namespace

// The job list's own edits: removal by key and double-click, "Clear List", the hourglass guard,
// reordering by dragging, and the pointer shown over the window.
class TestListEdits : public QObject
{
    Q_OBJECT

    std::unique_ptr<WindowFixture> m_f;
    // These point into the window that m_f owns, so they are valid only between init() and
    // cleanup().
    Form1 *m_window = nullptr;
    JobListView *m_view = nullptr;
    JobListModel *m_jobs = nullptr;

    QWidget *viewport() const { return m_view->viewport(); }
    // Centres are recomputed on every call, so they follow the rows when the list scrolls.
    QPoint rowCentre(int row) const { return m_view->visualRect(m_jobs->index(row)).center(); }
    void fill(const QStringList &entries) { m_jobs->append(entries); }

    void press(int row) { sendMouse(viewport(), QEvent::MouseButtonPress, rowCentre(row), Qt::LeftButton, Qt::LeftButton); }
    void dragTo(int row) { sendMouse(viewport(), QEvent::MouseMove, rowCentre(row), Qt::LeftButton); }
    void release(int row)
    {
        sendMouse(viewport(), QEvent::MouseButtonRelease, rowCentre(row), Qt::NoButton, Qt::LeftButton);
    }
    // Press, release, double-click, release is the order in which a real double click arrives, so
    // the view sees a first click before the double-click event.
    void doubleClick(QPoint at)
    {
        sendMouse(viewport(), QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        sendMouse(viewport(), QEvent::MouseButtonRelease, at, Qt::NoButton, Qt::LeftButton);
        sendMouse(viewport(), QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
        sendMouse(viewport(), QEvent::MouseButtonRelease, at, Qt::NoButton, Qt::LeftButton);
    }
    void hover(QWidget *widget, QPoint at) { sendMouse(widget, QEvent::MouseMove, at, Qt::NoButton); }

private slots:
    void init()
    {
        m_f = std::make_unique<WindowFixture>();
        // Both files are shipped before load(). The hand cursor is read while loading, while the
        // drag image is looked for when a drag starts, as dragWithoutTheDragImage shows.
        m_f->ship(QStringLiteral("HAND-M.CUR"));
        m_f->ship(QStringLiteral("drag.ico"));
        m_window = &m_f->load();
        m_f->shown();
        m_view = m_window->ListView1();
        m_jobs = m_window->jobListModel();
    }
    void cleanup() { m_f.reset(); }

    void deleteRemovesTheSelectedEntry_data()
    {
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::newRow("Delete") << Qt::KeyboardModifiers();
        QTest::newRow("Shift+Delete") << Qt::KeyboardModifiers(Qt::ShiftModifier);
        QTest::newRow("Ctrl+Delete") << Qt::KeyboardModifiers(Qt::ControlModifier);
        QTest::newRow("Alt+Delete") << Qt::KeyboardModifiers(Qt::AltModifier);
    }

    void deleteRemovesTheSelectedEntry()
    {
        QFETCH(Qt::KeyboardModifiers, modifiers);
        fill({"/a.pdf", "/b.pdf", "/c.pdf"});
        // Positions count from 1, so 2 selects "/b.pdf" at row 1.
        m_view->selectPosition(2);
        // Every modifier row expects the same removal, so modifiers do not change what Delete
        // does.
        QTest::keyClick(m_view, Qt::Key_Delete, modifiers);
        QCOMPARE(m_jobs->entries(), QStringList({"/a.pdf", "/c.pdf"}));
        QVERIFY(m_f->dialogs->shown.isEmpty());
    }

    void deleteWithNothingToRemove()
    {
        // Delete must remove nothing and show no dialog both on an empty list and when nothing is
        // selected.
        QTest::keyClick(m_view, Qt::Key_Delete); // empty list
        fill({"/a.pdf", "/b.pdf"});
        m_view->selectionModel()->clearSelection();
        QTest::keyClick(m_view, Qt::Key_Delete); // nothing selected
        QCOMPARE(m_jobs->count(), 2);
        QVERIFY(m_f->dialogs->shown.isEmpty());
    }

    void doubleClickRemovesTheEntryClicked()
    {
        fill({"/a.pdf", "/b.pdf", "/c.pdf"});
        doubleClick(rowCentre(1));
        QCOMPARE(m_jobs->entries(), QStringList({"/a.pdf", "/c.pdf"}));
    }

    void doubleClickBelowTheEntriesRemovesNothing()
    {
        // The click on empty space clears the selection, so nothing the user cannot see as
        // selected is removed.
        fill({"/a.pdf", "/b.pdf", "/c.pdf"});
        // Row 1 is selected first so that a wrong removal would show; the point (20, height − 5)
        // lies below the three rows.
        press(1);
        release(1);
        doubleClick(QPoint(20, viewport()->height() - 5));
        QCOMPARE(m_jobs->count(), 3);
    }

    void clearListEmptiesTheList()
    {
        // pushButton(5) is Clear List; the repeated path shows that duplicates go too.
        fill({"/a.pdf", "/a.pdf", "/b.pdf"});
        m_window->pushButton(5)->click();
        QCOMPARE(m_jobs->count(), 0);
        m_window->pushButton(5)->click(); // on an empty list: nothing, no message
        QVERIFY(m_f->dialogs->shown.isEmpty());
    }

    void nothingIsRemovedWhileTheHourglassShows_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("Delete") << "delete";
        QTest::newRow("double-click") << "double-click";
        QTest::newRow("Clear List") << "clear";
    }

    void nothingIsRemovedWhileTheHourglassShows()
    {
        QFETCH(QString, action);
        fill({"/a.pdf", "/b.pdf"});
        m_view->selectPosition(1);
        // While the hourglass is set, each removal path, Delete, double-click and Clear List, must
        // leave both entries.
        m_window->setPointer(Pointer::Hourglass);

        if (action == QLatin1String("delete"))
            QTest::keyClick(m_view, Qt::Key_Delete);
        else if (action == QLatin1String("double-click"))
            doubleClick(rowCentre(0));
        else
            m_window->pushButton(5)->click();

        QCOMPARE(m_jobs->entries(), QStringList({"/a.pdf", "/b.pdf"}));
        m_window->setPointer(Pointer::Default);
    }

    void dragRowByRowCarriesTheEntryDown()
    {
        fill({"A", "B", "C", "D"});
        press(0);
        for (int row = 1; row <= 3; ++row)
            dragTo(row);
        release(3);
        QCOMPARE(m_jobs->entries(), QStringList({"B", "C", "D", "A"}));
        QCOMPARE(m_view->selectedPosition(), 4);
    }

    void dragJumpSwapsOnlyTheTwoEnds()
    {
        fill({"A", "B", "C", "D"});
        press(0);
        // A move from row 0 straight to row 3 swaps only those two rows, so B and C stay where
        // they are.
        dragTo(3);
        release(3);
        QCOMPARE(m_jobs->entries(), QStringList({"D", "B", "C", "A"}));
        QCOMPARE(m_view->selectedPosition(), 4);
    }

    void dragOverTheSamePathSwapsNothing()
    {
        fill({"A", "B", "A"});
        press(0);
        // Row 2 holds the same path as the dragged entry, so no swap happens; the later move onto
        // row 1 swaps A and B.
        dragTo(2);
        QCOMPARE(m_jobs->entries(), QStringList({"A", "B", "A"}));
        QCOMPARE(m_view->dragItem().row(), 0); // still the entry that was clicked
        dragTo(1);
        release(1);
        QCOMPARE(m_jobs->entries(), QStringList({"B", "A", "A"}));
    }

    void movingWithoutAButtonNeverReorders()
    {
        fill({"A", "B", "C"});
        press(0);
        release(0);
        // After the release the drag is over, and moves with no button held must not reorder.
        for (int row : {1, 2, 0})
            sendMouse(viewport(), QEvent::MouseMove, rowCentre(row), Qt::NoButton);
        QCOMPARE(m_jobs->entries(), QStringList({"A", "B", "C"}));
    }

    // The release of a press may never reach the list (a box opened while the button was held):
    // the drag ends there, and later moves reorder nothing until the next press.
    void aDragEndsWithoutItsRelease_data()
    {
        // interruption is what comes between the press and the later moves: nothing, a modal box,
        // or another window taking activation. heldInLaterMoves is the button state those moves
        // report.
        QTest::addColumn<QString>("interruption");
        QTest::addColumn<Qt::MouseButtons>("heldInLaterMoves");
        QTest::newRow("release lost, moves without a button") << "none" << Qt::MouseButtons(Qt::NoButton);
        QTest::newRow("a box opened while held") << "box" << Qt::MouseButtons(Qt::LeftButton);
        QTest::newRow("a box opened, moves without a button") << "box" << Qt::MouseButtons(Qt::NoButton);
        QTest::newRow("another window taken up") << "window" << Qt::MouseButtons(Qt::LeftButton);
    }

    void aDragEndsWithoutItsRelease()
    {
        QFETCH(QString, interruption);
        QFETCH(Qt::MouseButtons, heldInLaterMoves);
        // The window is made active first so that losing activation to the box or the other window
        // is a real change.
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window));
        fill({"A", "B", "C", "D"});
        press(0);
        // The press starts a drag and puts the bitmap drag pointer on the viewport.
        QCOMPARE(viewport()->cursor().shape(), Qt::BitmapCursor);

        if (interruption == u"box") {
            QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Quorvane"), QStringLiteral("Done."),
                            QMessageBox::Ok, m_window);
            // The zero-delay timer fires inside exec()'s loop. It waits for the box to become
            // active and then accepts it, so exec() returns only after the box has taken
            // activation from the window.
            QTimer::singleShot(0, &box, [&box] {
                [[maybe_unused]] const bool active = QTest::qWaitForWindowActive(&box);
                box.accept();
            });
            box.exec();
        } else if (interruption == u"window") {
            // A separate top-level window: activating it takes activation from the main window,
            // and it is destroyed when this block ends.
            QWidget other;
            other.show();
            other.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&other));
        }
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window));

        // Moves over every row, even those that report the left button held, must leave the order
        // as it was.
        for (int row : {1, 2, 3, 0})
            sendMouse(viewport(), QEvent::MouseMove, rowCentre(row), heldInLaterMoves);
        QCOMPARE(m_jobs->entries(), QStringList({"A", "B", "C", "D"}));
        QVERIFY(!viewport()->testAttribute(Qt::WA_SetCursor)); // the drag pointer went with the drag

        // Once the button comes up, the next press drags again.
        release(0);
        // A fresh press on row 1 and a move onto row 2 swap B and C, which shows the drag state
        // was reset rather than stuck.
        press(1);
        dragTo(2);
        release(2);
        QCOMPARE(m_jobs->entries(), QStringList({"A", "C", "B", "D"}));
    }

    void pressOnEmptySpaceDragsNothing()
    {
        fill({"A", "B", "C"});
        press(0);
        release(0);
        // The earlier click does not carry over to a press below the entries.
        sendMouse(viewport(), QEvent::MouseButtonPress, QPoint(20, viewport()->height() - 5), Qt::LeftButton,
                  Qt::LeftButton);
        // The press landed on no entry, so dragging over row 2 must move nothing.
        dragTo(2);
        release(2);
        QCOMPARE(m_jobs->entries(), QStringList({"A", "B", "C"}));
    }

    void draggedEntryRemovedMidDragMovesNothing()
    {
        fill({"A", "B", "C"});
        press(0);
        // Delete during the press removes the dragged entry A, and the move and release that
        // follow must not move B or C.
        QTest::keyClick(m_view, Qt::Key_Delete);
        dragTo(1);
        release(1);
        QCOMPARE(m_jobs->entries(), QStringList({"B", "C"}));
    }

    void dragNearTheListsEdgesScrolls()
    {
        QStringList many;
        // Forty entries are more than the view shows, so it can scroll.
        for (int i = 1; i <= 40; ++i)
            many.append(QStringLiteral("/doc%1.pdf").arg(i));
        fill(many);
        QScrollBar *bar = m_view->verticalScrollBar();
        QCOMPARE(bar->value(), 0);

        // Within the list, away from its edges, nothing scrolls.
        press(0);
        // This move also swaps, carrying "/doc1.pdf" to row 1, and the loop below keeps carrying
        // it down.
        dragTo(1);
        QCOMPARE(bar->value(), 0);

        // The last row the list shows lies at its bottom edge: the next entry comes into view.
        int last = 1;
        // Stops when row last + 1 is the first row whose bottom reaches the viewport's bottom
        // edge, that is, the row cut off by that edge.
        while (m_view->visualRect(m_jobs->index(last + 1)).bottom() < viewport()->height())
            ++last;
        for (int row = 2; row <= last; ++row)
            dragTo(row);
        // Reaching row last scrolls the view. The dragged entry is expected at row last + 1, which
        // is now fully shown.
        QVERIFY(bar->value() > 0);
        QVERIFY(m_view->visualRect(m_jobs->index(last + 1)).bottom() <= viewport()->height());
        QCOMPARE(m_jobs->text(last + 1), QStringLiteral("/doc1.pdf"));
        release(last);

        // And at the top edge the one before comes into view.
        m_view->scrollToBottom();
        const int bottom = bar->value();
        // top is the first row at the top edge after scrolling to the end; dragging from the row
        // below it onto it must scroll back up.
        const int top = m_view->indexAt(QPoint(1, 1)).row();
        press(top + 1);
        dragTo(top);
        QVERIFY(bar->value() < bottom);
        release(top);
    }

    void dragShowsTheDragPointerUntilRelease()
    {
        fill({"A", "B"});
        press(0);
        QCOMPARE(viewport()->cursor().shape(), Qt::BitmapCursor);
        release(0);
        QVERIFY(!viewport()->testAttribute(Qt::WA_SetCursor)); // the window's pointer again
    }

    void dragWithoutTheDragImage()
    {
        // Removing the image after load() still takes effect, so the file is read when a drag
        // starts. Without it the press keeps a non-bitmap pointer, and the drag still reorders.
        QFile::remove(m_f->programFolder() + QStringLiteral("/drag.ico"));
        fill({"A", "B"});
        press(0);
        QVERIFY(viewport()->cursor().shape() != Qt::BitmapCursor);
        dragTo(1);
        release(1);
        QCOMPARE(m_jobs->entries(), QStringList({"B", "A"}));
    }

    void pointerRule()
    {
        // The rule under test: push buttons give Hand; the surfaces of a frame or the window, and
        // the list, give Default; option buttons leave the pointer as it was.
        QWidget *button = m_window->pushButton(1);
        hover(button, QPoint(5, 5));
        QCOMPARE(m_window->pointer(), Pointer::Hand);
        QCOMPARE(m_window->cursor().shape(), Qt::BitmapCursor); // the image from HAND-M.CUR

        hover(m_window->frame(1), QPoint(300, 25)); // the frame's own surface
        QCOMPARE(m_window->pointer(), Pointer::Default);
        QCOMPARE(m_window->cursor().shape(), Qt::ArrowCursor);

        hover(m_window->pushButton(7), QPoint(3, 3)); // a button inside a frame
        QCOMPARE(m_window->pointer(), Pointer::Hand);
        hover(viewport(), QPoint(20, 20));
        QCOMPARE(m_window->pointer(), Pointer::Default);

        hover(m_window->pushButton(3), QPoint(3, 3));
        hover(m_window->option(3), QPoint(3, 3)); // an option button is not the frame: no change
        QCOMPARE(m_window->pointer(), Pointer::Hand);

        hover(m_window, QPoint(2, 2)); // the window's own surface
        QCOMPARE(m_window->pointer(), Pointer::Default);

        // The browse button while its row is disabled counts as the frame around it.
        m_window->option(6)->click();
        // Hovering button 1 first sets Hand, so the change to Default that follows is visible.
        hover(m_window->pushButton(1), QPoint(5, 5));
        // With option 6 selected the row is disabled, and the move goes to frame 4 at the browse
        // button's position, mapped into the frame's coordinates.
        hover(m_window->frame(4), m_window->pushButton(3)->mapTo(m_window->frame(4), QPoint(3, 3)));
        QCOMPARE(m_window->pointer(), Pointer::Default);
        // Selecting option 5 enables the row again, and the browse button gives Hand once more.
        m_window->option(5)->click();
        hover(m_window->pushButton(3), QPoint(3, 3));
        QCOMPARE(m_window->pointer(), Pointer::Hand);
    }

    void hourglassStaysWhateverTheMouseCrosses()
    {
        // While the hourglass is set, hovering a button, a frame or the list leaves it in place,
        // with the wait shape as the window's cursor.
        m_window->setPointer(Pointer::Hourglass);
        hover(m_window->pushButton(2), QPoint(5, 5));
        hover(m_window->frame(4), QPoint(300, 5));
        hover(viewport(), QPoint(20, 20));
        QCOMPARE(m_window->pointer(), Pointer::Hourglass);
        QCOMPARE(m_window->cursor().shape(), Qt::WaitCursor);
        m_window->setPointer(Pointer::Default);
    }

    void withoutTheCursorFileTheHandIsTheArrow()
    {
        m_f.reset(); // one window, one settings file at a time
        WindowFixture plain;
        // Loaded without HAND-M.CUR, the window still switches its pointer state to Hand over a
        // button, but the shape it shows is the arrow.
        Form1 &window = plain.load();
        hover(window.pushButton(6), QPoint(5, 5));
        QCOMPARE(window.pointer(), Pointer::Hand);
        QCOMPARE(window.cursor().shape(), Qt::ArrowCursor);
    }
};

// QTEST_MAIN gives this file its own main(); init() and cleanup() run around every test function,
// once per data row.
QTEST_MAIN(TestListEdits)
#include "tst_listedits.moc"
