#pragma once

#include "conversionview.h"

#include <QObject>

#include <functional>
#include <optional>

class QWidget;

// The main window's pointer rule: moving over a push button shows the hand, moving over the
// window's own surface, a frame or the job list shows the default arrow, and while the hourglass
// shows nothing changes it. Watches mouse moves on the widgets it is given.
class PointerRule : public QObject
{
    Q_OBJECT

public:
    PointerRule(QWidget *window, std::function<Pointer()> current, std::function<void(Pointer)> apply);

    // Moves over the surface's own area show the default pointer; its child controls don't count.
    void addSurface(QWidget *surface);
    // Moves anywhere over the list, its parts included (viewport, header, scroll bars), show the
    // default pointer. Parts that take moves themselves are given in parts.
    void addList(QWidget *list, const QList<QWidget *> &parts);
    // Moves over these show the hand.
    void addButton(QWidget *button);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watch(QWidget *widget);
    // What the pointer becomes over this widget, if the rule says anything about it.
    std::optional<Pointer> pointerOver(QWidget *widget) const;

    QWidget *m_window;
    std::function<Pointer()> m_current;
    std::function<void(Pointer)> m_apply;
    QList<QWidget *> m_surfaces;
    QList<QWidget *> m_lists;
    QList<QWidget *> m_buttons;
};
