// The event pump for modal tracking loops. A graphic that creates or
// resizes itself, the canvas's drag and rubber band, the polygon's click
// loop: each runs inside the widget's mouse-press handler and takes its own
// events until it is done, e.g.
//
//     EventPump& pump = EventPump::shared();
//     Event e = pump.currentEvent();                  // the mouse-down
//     pump.startPeriodicEvents(0.1, 0.1);
//     while (e && !e.is(EventType::LeftMouseUp)) {
//         e = pump.nextEventMatchingMask(LeftMouseUpMask | LeftMouseDraggedMask | PeriodicMask);
//         ...
//     }
//     pump.stopPeriodicEvents();
//
// How it stands on Qt. The pump filters the application's events from the
// start. Outside a loop it only watches: it keeps the current event (with
// its click count), the mouse location and the modifier flags. While a
// loop waits in nextEventMatchingMask (a nested QEventLoop), every mouse
// and key event sent to any widget is taken into the pump's own queue
// instead of reaching the widget; everything else (paint, timers, layout,
// posted work) is dispatched as usual, so the loop's drawing shows. Qt's
// implicit grab at the press already sends the drags and the release to
// the pressed widget, also outside it, and clicks in other windows still
// reach the queue with their own window, so the pump takes no grab of its
// own. Events in the queue that no loop took, and events put back, are
// sent to their widgets after the loop, in order and ahead of newer input,
// as if the loop had not been there.
//
// What the queue keeps and drops while a loop runs: mouse-moved events
// (no button) only when a waiting loop asks for them; the double-click
// event Qt sends after a second press (the press already carries its click
// count); shortcut and context-menu requests (a menu shortcut typed during
// a drag does nothing then: the key event goes to the loop, and when no
// loop takes it, Qt tries it on the shortcuts as it reaches its widget after
// the loop); the other mouse buttons. Wheel, enter and leave events go to
// their widgets as usual. A modifier key going down or up that no loop took
// is not sent on after the loop: the events after it carry its flags.
//
// Everything runs on the GUI thread and needs a QApplication.
#pragma once

#include "platform/event.h"

#include <limits>
#include <memory>

class QObject;
class QEvent;

namespace moldra {

class EventPump {
public:
    static constexpr double Forever = std::numeric_limits<double>::infinity();

    // The application's pump, made when the QApplication starts (or on first
    // use). Throws std::logic_error without a QApplication.
    static EventPump& shared();

    EventPump(const EventPump&) = delete;
    EventPump& operator=(const EventPump&) = delete;
    ~EventPump();

    // Answers the oldest event in the queue matching `mask`, waiting up to
    // `timeout` seconds for one (0: only what is pending now). With
    // `dequeue` the event leaves the queue and becomes the current event;
    // without, it stays where it was. Answers a null event when the time
    // runs out, for a mask of 0, and when the application is quitting:
    // a loop must end on a null event as on its last one.
    Event nextEventMatchingMask(EventMask mask, double timeout = Forever, bool dequeue = true);

    // Puts an event into the queue: at the head (the next wait answers it
    // first, an event a loop took but does not handle), or at the end. An
    // event made from Qt's input goes to its widget after the loop when no
    // loop takes it; an event made by code (application-defined) then goes
    // nowhere. A null event is ignored.
    void postEvent(const Event& event, bool atStart);

    // Periodic events: the first after `delay` seconds, then one every
    // `period` seconds, each at the current mouse location and with the
    // current modifier flags. At most one waits in the queue at a time.
    // Starting again restarts them with the new times. Throws
    // std::invalid_argument for a negative delay or a period that is not
    // positive.
    void startPeriodicEvents(double delay, double period);
    // Stops them and removes any periodic event still in the queue.
    void stopPeriodicEvents();

    // The event being handled: the one Qt is delivering, or the last one a
    // loop took. Null before the first.
    const Event& currentEvent() const;

    // Where the mouse was last seen, in the window coordinates of
    // mouseWindow() (null before any mouse event), and the modifier flags
    // of the latest mouse or key event.
    Point mouseLocation() const;
    QWidget* mouseWindow() const;
    ModifierFlags modifierFlags() const;

private:
    friend class EventPumpHost;
    EventPump();

    bool filterEvent(QObject* receiver, QEvent* event);
    void flush();
    void periodicTick();

    struct State;
    std::unique_ptr<State> d_;
};

} // namespace moldra
