#include "pointerrule.h"

#include <QEvent>
#include <QMouseEvent>
#include <QWidget>

PointerRule::PointerRule(QWidget *window, std::function<Pointer()> current, std::function<void(Pointer)> apply)
    : QObject(window)
    , m_window(window)
    , m_current(std::move(current))
    , m_apply(std::move(apply))
{
}

void PointerRule::addSurface(QWidget *surface)
{
    m_surfaces.append(surface);
    watch(surface);
}

void PointerRule::addList(QWidget *list, const QList<QWidget *> &parts)
{
    m_lists.append(list);
    watch(list);
    for (QWidget *part : parts)
        watch(part);
}

void PointerRule::addButton(QWidget *button)
{
    m_buttons.append(button);
    watch(button);
}

void PointerRule::watch(QWidget *widget)
{
    widget->setMouseTracking(true); // moves without a button pressed arrive too
    widget->installEventFilter(this);
}

std::optional<Pointer> PointerRule::pointerOver(QWidget *widget) const
{
    if (m_buttons.contains(widget))
        return Pointer::Hand;
    if (m_surfaces.contains(widget))
        return Pointer::Default;
    for (const QWidget *list : m_lists) {
        if (list == widget || list->isAncestorOf(widget))
            return Pointer::Default;
    }
    return std::nullopt; // an option button, the text box, the bar: the rule leaves them alone
}

bool PointerRule::eventFilter(QObject *watched, QEvent *event)
{
    Q_UNUSED(watched);
    if (event->type() != QEvent::MouseMove)
        return false;
    if (m_current() == Pointer::Hourglass)
        return false;
    // The event may have come up from a child; what counts is the widget under the pointer.
    const auto *move = static_cast<QMouseEvent *>(event);
    QWidget *under = m_window->childAt(m_window->mapFromGlobal(move->globalPosition().toPoint()));
    if (!under)
        under = m_window;
    // A disabled control takes no moves: they belong to the first enabled one around it.
    while (!under->isEnabled() && under != m_window)
        under = under->parentWidget();
    if (const auto pointer = pointerOver(under); pointer && *pointer != m_current())
        m_apply(*pointer);
    return false;
}
