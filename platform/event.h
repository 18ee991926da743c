// The event record that tracking loops read: what happened (a type code),
// where (in window coordinates), with which modifier keys, how many clicks,
// when, in which window, and for keys which characters. Records are made
// from Qt's input events by the event pump (platform/event_pump.h), or by
// code that posts events of its own (application-defined ones).
//
// Type codes and masks. The mouse and keyboard code of Moldra was written
// against one numbering and tests events with masks of the form 1 << type,
// combined with |; the masks in use (68, 0x10044, 32770) fix the numbering:
//
//   1 LeftMouseDown      5 MouseMoved          9 MouseExited       13 PlatformDefined
//   2 LeftMouseUp        6 LeftMouseDragged   10 KeyDown           14 SystemDefined
//   3 RightMouseDown     7 RightMouseDragged  11 KeyUp             15 ApplicationDefined
//   4 RightMouseUp       8 MouseEntered       12 FlagsChanged      16 Periodic
//
//   68      = LeftMouseUpMask | LeftMouseDraggedMask
//   0x10044 = LeftMouseUpMask | LeftMouseDraggedMask | PeriodicMask   (65604)
//   32770   = LeftMouseDownMask | ApplicationDefinedMask
//
// The pump makes 1 to 7 and 10 to 12 from Qt's events, 16 from its periodic
// timer; 15 comes only from postEvent. 8, 9, 13 and 14 are never made (Qt's
// enter, leave and window-system events are handled by Qt itself); their codes
// exist so that code may test for them.
//
// Modifier flags use the bits 17 to 20 (the values tested throughout the
// code). On Linux the keys map as follows: Shift is Shift; Command is the key
// Qt calls Control (the key of the menu shortcuts); Alternate is Alt;
// Control is the Meta ("Super") key.
//
// Window coordinates: a location is given in the coordinates of the
// top-level widget the event happened in, in Qt's orientation (origin at the
// top-left corner of the window's contents, y growing downwards), in
// fractional pixels. Views convert with locationIn(), which maps into any
// widget of that window in the same orientation; a view that works with y
// upwards (the page canvas) flips the result itself.
#pragma once

#include "platform/geometry.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <memory>

class QEvent;

namespace moldra {

class Window;

enum class EventType : int {
    None = 0,  // no event: what a wait answers when its time ran out
    LeftMouseDown = 1,
    LeftMouseUp = 2,
    RightMouseDown = 3,
    RightMouseUp = 4,
    MouseMoved = 5,
    LeftMouseDragged = 6,
    RightMouseDragged = 7,
    MouseEntered = 8,
    MouseExited = 9,
    KeyDown = 10,
    KeyUp = 11,
    FlagsChanged = 12,
    PlatformDefined = 13,
    SystemDefined = 14,
    ApplicationDefined = 15,
    Periodic = 16,
};

using EventMask = std::uint32_t;

constexpr EventMask eventMaskFromType(EventType type)
{
    return type == EventType::None ? 0 : EventMask(1) << static_cast<int>(type);
}

inline constexpr EventMask LeftMouseDownMask = eventMaskFromType(EventType::LeftMouseDown);
inline constexpr EventMask LeftMouseUpMask = eventMaskFromType(EventType::LeftMouseUp);
inline constexpr EventMask RightMouseDownMask = eventMaskFromType(EventType::RightMouseDown);
inline constexpr EventMask RightMouseUpMask = eventMaskFromType(EventType::RightMouseUp);
inline constexpr EventMask MouseMovedMask = eventMaskFromType(EventType::MouseMoved);
inline constexpr EventMask LeftMouseDraggedMask = eventMaskFromType(EventType::LeftMouseDragged);
inline constexpr EventMask RightMouseDraggedMask = eventMaskFromType(EventType::RightMouseDragged);
inline constexpr EventMask MouseEnteredMask = eventMaskFromType(EventType::MouseEntered);
inline constexpr EventMask MouseExitedMask = eventMaskFromType(EventType::MouseExited);
inline constexpr EventMask KeyDownMask = eventMaskFromType(EventType::KeyDown);
inline constexpr EventMask KeyUpMask = eventMaskFromType(EventType::KeyUp);
inline constexpr EventMask FlagsChangedMask = eventMaskFromType(EventType::FlagsChanged);
inline constexpr EventMask PlatformDefinedMask = eventMaskFromType(EventType::PlatformDefined);
inline constexpr EventMask SystemDefinedMask = eventMaskFromType(EventType::SystemDefined);
inline constexpr EventMask ApplicationDefinedMask = eventMaskFromType(EventType::ApplicationDefined);
inline constexpr EventMask PeriodicMask = eventMaskFromType(EventType::Periodic);
inline constexpr EventMask AnyEventMask = 0xffffffffu;

static_assert((LeftMouseUpMask | LeftMouseDraggedMask) == 68);
static_assert((LeftMouseUpMask | LeftMouseDraggedMask | PeriodicMask) == 0x10044);
static_assert((LeftMouseDownMask | ApplicationDefinedMask) == 32770);

using ModifierFlags = std::uint32_t;

inline constexpr ModifierFlags ShiftKeyFlag = 1u << 17;      // 0x20000
inline constexpr ModifierFlags ControlKeyFlag = 1u << 18;    // 0x40000, the Meta key
inline constexpr ModifierFlags AlternateKeyFlag = 1u << 19;  // 0x80000, Alt
inline constexpr ModifierFlags CommandKeyFlag = 1u << 20;    // 0x100000, Qt's Control

// Qt's keyboard modifiers as modifier flags, mapped as the header says.
ModifierFlags modifierFlagsFromQt(Qt::KeyboardModifiers modifiers);

struct Event {
    EventType type = EventType::None;
    // In the window coordinates of `windowWidget` (see above).
    Point location;
    ModifierFlags modifierFlags = 0;
    // For mouse-down and mouse-up events: 1 for a single click, 2 for the
    // second click of a double click, and so on; 0 for other events.
    int clickCount = 0;
    // Seconds, on the clock of Qt's input events (the window system's
    // time for real input; events posted without a time are stamped when
    // the pump receives them).
    double timestamp = 0;
    // The top-level widget the event belongs to; null once it is gone.
    QPointer<QWidget> windowWidget;
    // Key events: the text the key produces and Qt's key code.
    QString characters;
    int keyCode = 0;
    // Free words for application-defined events; copied along with the rest.
    int subtype = 0;
    std::intptr_t data1 = 0;
    std::intptr_t data2 = 0;

    bool isNull() const { return type == EventType::None; }
    explicit operator bool() const { return !isNull(); }
    bool is(EventType t) const { return type == t; }
    EventMask mask() const { return eventMaskFromType(type); }
    bool matches(EventMask m) const { return (mask() & m) != 0; }
    bool hasModifier(ModifierFlags flag) const { return (modifierFlags & flag) != 0; }

    // The location in the coordinates of `widget`, which should lie in the
    // same window; a widget of another window is reached through the screen.
    // Without either widget, the location itself.
    Point locationIn(const QWidget* widget) const;

    // The model window whose widget `windowWidget` is; none for a widget
    // that shows no Window.
    Window* window() const;

    // The same event at another location (what a tracking loop does to a
    // periodic event so that it stands for the last mouse position).
    Event withLocation(Point p) const
    {
        Event e = *this;
        e.location = p;
        return e;
    }

private:
    friend class EventPump;
    // The Qt event this record was made from and the object it was sent
    // to, so that an event a loop did not take (or put back) reaches its
    // widget after the loop as it would have without the loop.
    std::shared_ptr<const QEvent> source_;
    QPointer<QObject> target_;
};

} // namespace moldra
