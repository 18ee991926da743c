/*
 * Translates Qt's modifier state into flag bits, and resolves an event's position and model window
 * through its guarded widget pointer, which reads as null once that widget is destroyed.
 */
#include "platform/event.h"

#include "platform/window_widget.h"

#include <QWidget>

namespace moldra {

ModifierFlags modifierFlagsFromQt(Qt::KeyboardModifiers modifiers)
{
    // Held keys combine: Shift with Qt's Control gives 0x20000 | 0x100000 = 0x120000.
    ModifierFlags flags = 0;
    if (modifiers & Qt::ShiftModifier)
        flags |= ShiftKeyFlag;
    if (modifiers & Qt::MetaModifier)
        flags |= ControlKeyFlag;
    if (modifiers & Qt::AltModifier)
        flags |= AlternateKeyFlag;
    if (modifiers & Qt::ControlModifier)
        flags |= CommandKeyFlag;
    return flags;
}

Point Event::locationIn(const QWidget* widget) const
{
    const QWidget* from = windowWidget.data();
    if (!widget || !from || widget == from)
        return location;
    const QPointF here(location.x, location.y);
    // mapFrom needs `from` to be an ancestor of the widget, so other windows go through screen
    // coordinates.
    const QPointF there = widget->window() == from ? widget->mapFrom(from, here)
                                                   : widget->mapFromGlobal(from->mapToGlobal(here));
    return Point(float(there.x()), float(there.y()));
}

Window* Event::window() const
{
    return WindowWidget::windowOf(windowWidget.data());
}

} // namespace moldra
