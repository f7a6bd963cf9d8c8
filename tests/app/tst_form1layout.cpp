/*
 * Checks Form1's fixed design against a table: each named control's parent, its geometry converted
 * from twips, and its caption. It also checks window size and fonts, accessible names, focus
 * order, and how framed controls sit against their frame's drawn border. One window, made once in
 * initTestCase, serves most tests. The Tab tests build their own window through a fresh
 * WindowFixture, then load it, show it and wait until it is active before sending keys. The
 * drawing checks render a frame alone onto a white image and treat any other pixel as drawn.
 */
#include "windowfixture.h"

#include "barwidget.h"
#include "joblistview.h"

#include <QAccessible>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QApplication>
#include <QTest>

// The main window as designed: every control where the design puts it (twips / 15 = pixels),
// with its caption, container, fonts and place in the keyboard order.
class TestForm1Layout : public QObject
{
    Q_OBJECT

    WindowFixture m_fixture;
    // Points into the window owned by m_fixture, and is set once in initTestCase.
    Form1 *m_window = nullptr;

    // Opaque white, the fill colour every non-drawn pixel keeps.
    static constexpr QRgb background = 0xffffffff;

    // What a frame draws itself (its border and caption), without the controls it holds.
    static QImage framesOwnDrawing(QWidget *frame)
    {
        QImage image(frame->size(), QImage::Format_ARGB32);
        image.fill(background);
        // Empty render flags leave out both the window background and the children, so only the
        // frame's own painting lands on the white image.
        frame->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
        return image;
    }

    static QRect twips(int left, int top, int width, int height)
    {
        // Each value is divided by 15 and rounded on its own. For example, twips(120, 2750, 3840,
        // 405) gives x 8, y 183 (183.33 rounded), width 256 and height 27.
        return QRect(qRound(left / 15.0), qRound(top / 15.0), qRound(width / 15.0), qRound(height / 15.0));
    }

private slots:
    void initTestCase() { m_window = &m_fixture.create(); }

    void controlsAsDesigned_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("container");
        QTest::addColumn<QRect>("geometry");

        // The name serves both as the row tag and as the object name looked up.
        auto row = [](const char *name, const char *caption, const char *container, QRect geometry) {
            QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(caption)
                                << QString::fromLatin1(container) << geometry;
        };
        row("ListView1", "", "Form1", twips(120, 120, 7800, 2535));
        row("PushButton1", "Add PDF File(s)", "Form1", twips(120, 2750, 3840, 405));
        row("PushButton4", "Add All PDF File(s) In Folder", "Form1", twips(4080, 2750, 3840, 405));
        row("PushButton5", "Clear List", "Form1", twips(120, 3260, 3840, 405));
        row("PushButton6", "Load Sample/Example Files", "Form1", twips(4080, 3260, 3840, 405));
        row("Frame1", "Conversion Methods", "Form1", twips(120, 3705, 7800, 1065));
        // Coordinates of controls inside a frame are relative to that frame, as QWidget geometry
        // is relative to its parent.
        row("Option2", "Ghostscript", "Frame1", twips(240, 300, 1455, 285));
        row("Option1", "Adobe Acrobat Pro", "Frame1", twips(255, 650, 1950, 285));
        row("PushButton7", "?", "Frame1", twips(6900, 240, 720, 345));
        row("Check1", "Don't stop for failures", "Frame1", twips(4080, 650, 3500, 285));
        row("Frame3", "Output Options", "Form1", twips(120, 4820, 7800, 1065));
        row("Option3", "Convert each page in PDF to TIFF file", "Frame3", twips(240, 300, 3600, 285));
        row("Option4", "Convert all pages in PDF to one TIFF file (multipage TIFF)", "Frame3",
            twips(240, 650, 5295, 285));
        row("Combo1", "", "Frame3", twips(4080, 250, 2100, 345));
        row("Spin1", "", "Frame3", twips(6270, 250, 1380, 345));
        row("Label1", "", "Frame3", twips(5640, 650, 600, 285));
        row("Text2", "", "Frame3", twips(6270, 620, 1380, 345));
        row("Frame4", "Save Option", "Form1", twips(120, 5940, 7800, 1815));
        row("Option5", "Save results to this folder:", "Frame4", twips(240, 300, 3615, 255));
        row("Frame5", "", "Frame4", twips(480, 510, 6840, 810));
        row("Text1", "", "Frame5", twips(240, 300, 5670, 345));
        row("PushButton3", "...", "Frame5", twips(6000, 300, 600, 345));
        row("Option6", "Save results in folder of original file", "Frame4", twips(240, 1410, 3615, 255));
        row("PushButton8", "Production...", "Frame4", twips(5640, 1350, 1980, 345));
        row("PushButton2", "Start Converting", "Form1", twips(120, 7870, 7800, 405));
        row("ProgressBar1", "", "Form1", twips(120, 8390, 7800, 405));
    }

    void controlsAsDesigned()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QString, container);
        QFETCH(QRect, geometry);

        auto *control = m_window->findChild<QWidget *>(name);
        QVERIFY(control);
        QCOMPARE(control->parentWidget()->objectName(), container);
        QCOMPARE(control->geometry(), geometry);
        // Captions are checked only for buttons, including radio and check buttons, and for group
        // boxes; the empty captions of the other rows are not checked.
        if (auto *button = qobject_cast<QAbstractButton *>(control))
            QCOMPARE(button->text(), caption);
        if (auto *frame = qobject_cast<QGroupBox *>(control))
            QCOMPARE(frame->title(), caption);
    }

    // Drawn, a frame's top border passes above everything the frame holds: no control sits on
    // the line (the caption is on it, as designed).
    void controlsLieBelowTheirFramesBorder_data()
    {
        QTest::addColumn<QString>("frame");
        QTest::addColumn<QString>("control");
        for (const char *control : {"Option2", "Option1", "PushButton7", "Check1"})
            QTest::addRow("Frame1 %s", control) << "Frame1" << control;
        for (const char *control : {"Option3", "Option4", "Combo1", "Spin1", "Text2"})
            QTest::addRow("Frame3 %s", control) << "Frame3" << control;
        for (const char *control : {"Option5", "Frame5", "Option6", "PushButton8"})
            QTest::addRow("Frame4 %s", control) << "Frame4" << control;
    }

    void controlsLieBelowTheirFramesBorder()
    {
        QFETCH(QString, frame);
        QFETCH(QString, control);
        auto *box = m_window->findChild<QGroupBox *>(frame);
        auto *inside = m_window->findChild<QWidget *>(control);
        QVERIFY(box && inside);
        const QImage drawn = framesOwnDrawing(box);
        // The border's rows, at a column right of the caption.
        const int x = drawn.width() - 20;
        // Scans down the column to the first drawn row, then on to the first white row after it,
        // which marks where the border ends.
        int top = 0;
        while (top < drawn.height() && drawn.pixel(x, top) == background)
            ++top;
        // A border found in the lower half, or none at all, fails here.
        QVERIFY2(top < drawn.height() / 2, "no top border drawn");
        int below = top;
        while (below < drawn.height() && drawn.pixel(x, below) != background)
            ++below;
        // The control's top, relative to the frame, must be at or below the first row past the
        // border.
        QVERIFY2(inside->geometry().top() >= below,
                 qPrintable(QStringLiteral("%1 starts at %2, the border ends at %3")
                                .arg(control).arg(inside->geometry().top()).arg(below)));
    }

    // The frame around the output folder row has no caption: it draws nothing, so the row does
    // not sit in a box inside a box.
    void captionlessFrameDrawsNoBorder()
    {
        const QImage drawn = framesOwnDrawing(m_window->frame(5));
        // Every pixel must still be the fill colour.
        for (int y = 0; y < drawn.height(); ++y) {
            for (int x = 0; x < drawn.width(); ++x)
                QVERIFY2(drawn.pixel(x, y) == background, qPrintable(QStringLiteral("drawn at %1,%2").arg(x).arg(y)));
        }
    }

    // No control covers another in its container, and each lies wholly inside it. The frame
    // without a caption draws nothing (see above), so the button above it may reach into it.
    void controlsDoNotOverlap()
    {
        // Pairs that involve a captionless frame skip the overlap check, but that frame is still
        // checked for lying inside its container.
        const auto drawsNothing = [](const QWidget *w) {
            const auto *frame = qobject_cast<const QGroupBox *>(w);
            return frame && frame->title().isEmpty();
        };
        QList<QWidget *> containers{m_window};
        for (int n : {1, 3, 4, 5})
            containers.append(m_window->frame(n));
        for (QWidget *container : std::as_const(containers)) {
            QList<QWidget *> controls = container->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
            // Unnamed children and children whose names start with "qt_" are left out, so only the
            // designed controls are compared.
            controls.removeIf([](const QWidget *w) { return w->objectName().isEmpty() || w->objectName().startsWith(u"qt_"); });
            // Needs at least two controls, so the pairwise check has something to compare.
            QVERIFY(controls.size() >= 2);
            for (qsizetype i = 0; i < controls.size(); ++i) {
                QVERIFY2(container->rect().contains(controls[i]->geometry()),
                         qPrintable(controls[i]->objectName() + QStringLiteral(" reaches outside ") + container->objectName()));
                for (qsizetype j = i + 1; j < controls.size(); ++j) {
                    if (drawsNothing(controls[i]) || drawsNothing(controls[j]))
                        continue;
                    QVERIFY2(!controls[i]->geometry().intersects(controls[j]->geometry()),
                             qPrintable(controls[i]->objectName() + QStringLiteral(" overlaps ") + controls[j]->objectName()));
                }
            }
        }
    }

    void controlsHaveSpokenNames_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("name");
        QTest::newRow("the list") << "ListView1" << "PDF files to convert";
        QTest::newRow("the folder box") << "Text1" << "Output folder";
        QTest::newRow("...") << "PushButton3" << "Browse for the output folder";
        QTest::newRow("?") << "PushButton7" << "About the Adobe Acrobat Pro method";
        QTest::newRow("the bar") << "ProgressBar1" << "Conversion progress";
        QTest::newRow("the pages box") << "Text2" << "Pages to convert";
        QTest::newRow("Production...") << "PushButton8" << "Make a production: numbered pages and load files";
    }

    void controlsHaveSpokenNames()
    {
        QFETCH(QString, control);
        QFETCH(QString, name);
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(m_window->findChild<QWidget *>(control));
        QVERIFY(face);
        QCOMPARE(face->text(QAccessible::Name), name);
    }

    // What the bar shows, a screen reader hears.
    void barTextIsItsDescription()
    {
        BarWidget *bar = m_window->ProgressBar1();
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(bar);
        // Before any setText, the description is "Progress Bar".
        QCOMPARE(face->text(QAccessible::Description), QStringLiteral("Progress Bar"));
        bar->setText(QStringLiteral("Processing: <b>a</b>.pdf"));
        // Markup is passed through unchanged into the description.
        QCOMPARE(face->text(QAccessible::Description), QStringLiteral("Processing: <b>a</b>.pdf"));
        bar->setText(QStringLiteral("Please wait.. 3"));
        QCOMPARE(face->text(QAccessible::Description), QStringLiteral("Please wait.. 3"));
    }

    void windowAsDesigned()
    {
        // 8040 by 8910 twips is 536 by 594 pixels.
        QCOMPARE(m_window->size(), twips(0, 0, 8040, 8910).size());
        QCOMPARE(m_window->minimumSize(), m_window->maximumSize()); // not resizable
        const Qt::WindowFlags flags = m_window->windowFlags();
        QVERIFY(flags & Qt::WindowMinimizeButtonHint);
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        QCOMPARE(m_window->palette().color(QPalette::Window), QColor(Qt::white));
        QCOMPARE(m_window->Text1()->text(), QString());

        QCOMPARE(m_window->font().family(), QStringLiteral("Arial"));
        QCOMPARE(m_window->font().pointSizeF(), 9.0);
        QVERIFY(m_window->font().bold());
        QCOMPARE(m_window->ListView1()->font().pointSizeF(), 9.0);
        for (int n = 1; n <= 8; ++n) {
            // All eight push buttons use 11.25 points in bold.
            QCOMPARE(m_window->pushButton(n)->font().pointSizeF(), 11.25);
            QVERIFY(m_window->pushButton(n)->font().bold());
        }
        QCOMPARE(m_window->option(3)->font().pointSizeF(), 9.0);
    }

    void keyboardOrderAsDesigned()
    {
        // Frames and the bar take no focus; the rest follow the designed order (Tab itself skips
        // the button of a pair that is not selected, see below).
        const QStringList expected{"ListView1",   "Option1",     "Option2",     "PushButton1", "PushButton4",
                                   "PushButton2", "PushButton5", "PushButton6", "PushButton7", "Check1",
                                   "Option3",     "Option4",     "Combo1",      "Spin1",       "Text2",       "Text1",
                                   "PushButton3", "Option5",     "Option6",     "PushButton8"};
        QStringList order;
        QWidget *w = m_window->ListView1();
        // Follows the focus chain from the list until it comes back round, collecting only widgets
        // that take focus. The limit of 40 stops a chain that never returns to the list.
        do {
            if (w->focusPolicy() != Qt::NoFocus)
                order.append(w->objectName());
            w = w->nextInFocusChain();
        } while (w != m_window->ListView1() && order.size() < 40);
        order.removeAll(QString()); // the list's own parts
        order.removeAll(QStringLiteral("qt_spinbox_lineedit")); // the resolution box's own editor
        QCOMPARE(order, expected);
    }

    // Tab from the list visits each pair of choices once, on its selected button, as the designed
    // order puts the pairs; Space there keeps the choice.
    void tabStopsOnTheSelectedButtonOfEachPair_data()
    {
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<QStringList>("stops");
        // Eighteen stops that begin and end at the list, one full round of Tab. Each pair appears
        // once, on the button passed in.
        const auto stops = [](const char *method, const char *pages, const char *save) {
            return QStringList{"ListView1",   method,        "PushButton1", "PushButton4", "PushButton2",
                               "PushButton5", "PushButton6", "PushButton7", "Check1",      pages,
                               "Combo1",      "Spin1",       "Text2",       "Text1",       "PushButton3", save,
                               "PushButton8", "ListView1"};
        };
        QTest::newRow("as designed") << QList<int>{2, 3, 5} << stops("Option2", "Option3", "Option5");
        QTest::newRow("the other buttons") << QList<int>{1, 4, 6} << stops("Option1", "Option4", "Option6");
        QTest::newRow("mixed") << QList<int>{1, 3, 6} << stops("Option1", "Option3", "Option6");
    }

    void tabStopsOnTheSelectedButtonOfEachPair()
    {
        QFETCH(QList<int>, selected);
        QFETCH(QStringList, stops);
        WindowFixture f;
        Form1 &window = f.load();
        for (int n : selected)
            window.option(n)->click();
        // Clicking option 5 enables the folder row. When 6 was chosen it is clicked again
        // afterwards, so the pair ends on 6 as chosen.
        window.option(5)->click(); // the output folder row takes input, so Tab stops there
        if (selected.contains(6))
            window.option(6)->click();
        f.shown();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        window.ListView1()->setFocus();

        QStringList visited{QApplication::focusWidget()->objectName()};
        // Presses Tab once for each stop after the first, whatever is removed below.
        for (int i = 1; i < stops.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited.append(QApplication::focusWidget()->objectName());
        }
        // The expected list loses stops after the tabs are pressed, and only that many leading
        // entries are compared. For "mixed" (1, 3, 6), removing Text1, PushButton3, Text2 and
        // PushButton8 leaves 14 stops, checked against the first 14 of the 18 visited.
        if (selected.contains(6)) // the output folder row takes no input then
            stops.removeAll(QStringLiteral("Text1")), stops.removeAll(QStringLiteral("PushButton3"));
        if (selected.contains(1)) // nor the pages box with Acrobat, which renders every page, nor productions
            stops.removeAll(QStringLiteral("Text2")), stops.removeAll(QStringLiteral("PushButton8"));
        QCOMPARE(visited.mid(0, stops.size()), stops);

        // Space on the method button that Tab reached keeps the method.
        window.ListView1()->setFocus();
        // One Tab from the list lands on the selected method button.
        QTest::keyClick(window.ListView1(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        // The method is the first chosen button, 1 or 2, so its partner is the other one.
        const int method = selected.first();
        QVERIFY(window.option(method)->isChecked());
        QVERIFY(!window.option(method == 1 ? 2 : 1)->isChecked());
    }

    // With neither button of a pair selected, Tab still reaches the pair.
    void aPairWithNeitherSelectedIsStillReached()
    {
        WindowFixture f;
        // With both method buttons stored as False, neither is checked after load.
        f.store({{"Option1", "False"}, {"Option2", "False"}});
        Form1 &window = f.load();
        f.shown();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        window.ListView1()->setFocus();
        QTest::keyClick(window.ListView1(), Qt::Key_Tab);
        // Tab lands on option 1 when neither button of the pair is checked.
        QCOMPARE(QApplication::focusWidget(), window.option(1));
    }
};

QTEST_MAIN(TestForm1Layout)
#include "tst_form1layout.moc"
