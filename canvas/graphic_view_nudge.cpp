// GraphicView: the keyboard. Arrow keys nudge the selection by the grid step,
// one point, a quarter point or four grid steps; the delete keys delete it.
// Key presses already queued when a nudge starts are taken along, so that a
// held or quickly repeated key is one move and one redraw, not many.

#include "canvas/graphic_view.h"

#include "framework/defaults_helpers.h"

#include "platform/event.h"
#include "platform/event_pump.h"
#include "platform/window.h"

#include <QApplication>
#include <QKeyEvent>

#include <cmath>
#include <vector>

namespace moldra {

namespace {

// The arrows of one batch of key events, in page directions (y upwards).
// Shared by every canvas: only the first responder's canvas nudges, and it
// starts each batch at zero.
Point keyMoveBy;

// At most this many key events make one move.
constexpr int maxKeysPerBatch = 20;

// The key event Qt delivers, as the pump recorded it; made from Qt's event
// when there is no pump to ask (or it recorded something else).
Event keyEventFor(const QKeyEvent* qtEvent, QWidget* window)
{
    if (QApplication::instance()) {
        const Event& current = EventPump::shared().currentEvent();
        if (current.is(EventType::KeyDown) && current.keyCode == qtEvent->key())
            return current;
    }
    Event e;
    e.type = EventType::KeyDown;
    e.modifierFlags = modifierFlagsFromQt(qtEvent->modifiers());
    e.keyCode = qtEvent->key();
    e.characters = qtEvent->text();
    e.windowWidget = window;
    return e;
}

// Whether the page acts on the key: an arrow or a delete key typed without
// Command. Any other key (a modifier going down, the Z of Command-Z) is left
// to the shortcuts and the widgets after the page.
bool pageTakesKey(const Event& e)
{
    if (e.hasModifier(CommandKeyFlag))
        return false;
    switch (e.keyCode) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        return true;
    default:
        return false;
    }
}

// The key events that follow `first` in the queue, without waiting: key-ups
// are dropped, key-downs the page takes, of the same window, join the batch,
// and anything else (a click, a key of another window, a key equivalent
// typed meanwhile) ends it and stays queued.
std::vector<Event> keyBatchStartingWith(const Event& first)
{
    std::vector<Event> batch{ first };
    if (!QApplication::instance())
        return batch;
    EventPump& pump = EventPump::shared();
    for (int i = 1; i < maxKeysPerBatch; ++i) {
        const Event next = pump.nextEventMatchingMask(AnyEventMask, 0, false);
        if (next.isNull() || next.windowWidget != first.windowWidget)
            break;
        if (next.is(EventType::KeyUp)) {
            pump.nextEventMatchingMask(KeyUpMask, 0);
        } else if (next.is(EventType::KeyDown) && pageTakesKey(next)) {
            batch.push_back(pump.nextEventMatchingMask(KeyDownMask, 0));
        } else {
            break;
        }
    }
    return batch;
}

// The page's key bindings: arrows move, both delete keys delete; other keys
// mean nothing here.
void interpretKeyEvents(GraphicView& view, const std::vector<Event>& events)
{
    for (const Event& e : events) {
        switch (e.keyCode) {
        case Qt::Key_Left:
            view.moveLeft(&view);
            break;
        case Qt::Key_Right:
            view.moveRight(&view);
            break;
        case Qt::Key_Up:
            view.moveUp(&view);
            break;
        case Qt::Key_Down:
            view.moveDown(&view);
            break;
        case Qt::Key_Delete:
            view.deleteForward(&view);
            break;
        case Qt::Key_Backspace:
            view.deleteBackward(&view);
            break;
        default:
            break;
        }
    }
}

} // namespace

void GraphicView::keyPressEvent(QKeyEvent* event)
{
    const Window* w = window();
    if (!w || w->firstResponder() != this) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    keyDown(keyEventFor(event, QWidget::window()));
}

void GraphicView::keyDown(const Event& event)
{
    // Keys belong to the first responder; for anyone else there is nothing
    // to do here (keyPressEvent has passed Qt's event on already).
    const Window* w = window();
    if (!w || w->firstResponder() != this || !event.is(EventType::KeyDown))
        return;

    const std::vector<Event> batch = keyBatchStartingWith(event);
    keyMoveBy = Point(0, 0);
    interpretKeyEvents(*this, batch);
    if (keyMoveBy.x == 0 && keyMoveBy.y == 0)
        return;

    if (!firstChanceInNudge()) {
        cleanUpDirt(this);
        return;
    }

    const float fine = KNGetDefaultBoolValue(QStringLiteral("Extra_Precise")) ? 0.25f : 1.0f;
    const bool snapping = !gvFlags_.gridDisabled;
    float step;
    if (event.hasModifier(AlternateKeyFlag))
        step = snapping ? fine : 4 * gridSpacing_;
    else
        step = snapping ? gridSpacing_ : fine;

    // A stored spacing that is no step (0 from an old page) moves by the
    // fine step rather than by nothing or by no number.
    if (!(step > 0) || !std::isfinite(step))
        step = fine;

    moveGraphicsByAndDraw(Point(keyMoveBy.x * step, keyMoveBy.y * step), true);
    lastChanceInNudge();
    flushWindow();
    // The panel shows where the selection went (the nudge and scale
    // inspectors' X and Y), as after a move with the mouse.
    updateInspector();
}

void GraphicView::moveLeft(Object*) { keyMoveBy.x -= 1; }
void GraphicView::moveRight(Object*) { keyMoveBy.x += 1; }
void GraphicView::moveUp(Object*) { keyMoveBy.y += 1; }
void GraphicView::moveDown(Object*) { keyMoveBy.y -= 1; }

} // namespace moldra
