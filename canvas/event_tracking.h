// What the page's event handling asks of the event pump: the mask a tracking
// loop waits with, and the event being handled.
#pragma once

#include "platform/event.h"
#include "platform/event_pump.h"

#include <QCoreApplication>

namespace moldra {

// What a tracking loop waits for while the left button is held.
inline constexpr EventMask LeftMouseDraggedOrUpMask = LeftMouseUpMask | LeftMouseDraggedMask;

// The event being handled when an application runs; null without an
// application or before the first event.
inline const Event* currentEventIfRunning()
{
    if (!QCoreApplication::instance())
        return nullptr;
    const Event& event = EventPump::shared().currentEvent();
    return event.isNull() ? nullptr : &event;
}

} // namespace moldra
