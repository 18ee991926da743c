#include "platform/event.h"

#include <QWidget>

namespace moldra {

namespace {

std::function<Window*(const QWidget*)>& windowLookup()
{
    static std::function<Window*(const QWidget*)> lookup;
    return lookup;
}

} // namespace

ModifierFlags modifierFlagsFromQt(Qt::KeyboardModifiers modifiers)
{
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
    const QPointF there = widget->window() == from ? widget->mapFrom(from, here)
                                                   : widget->mapFromGlobal(from->mapToGlobal(here));
    return Point(float(there.x()), float(there.y()));
}

Window* Event::window() const
{
    const auto& lookup = windowLookup();
    return windowWidget && lookup ? lookup(windowWidget.data()) : nullptr;
}

void setWindowLookup(std::function<Window*(const QWidget*)> lookup)
{
    windowLookup() = std::move(lookup);
}

} // namespace moldra
