// The page's mouse editing: what a mouse-down does (graphics' own handlers,
// in-place text editing, creating with the current tool, knob resizing,
// dragging the selection, click selection) and the two loops the canvas
// runs itself, the drag of the selection and the rubber band.
//
// Both loops take their events from the event pump; nothing else is handled
// meanwhile. A drag draws no graphic until the release: the selection's
// picture is shown over the page cache, and the cache repairs what the
// picture leaves. The model changes once, when the mouse goes up.

#include "canvas/graphic_view.h"
#include "canvas/graphic_view_layers.h"
#include "canvas/graphic_view_selection.h"

#include "canvas/canvas_roles.h"
#include "canvas/change.h"
#include "canvas/arc_move_change.h"
#include "canvas/compound_path_change.h"
#include "canvas/event_tracking.h"
#include "canvas/effect_resize_change.h"
#include "canvas/line_resize_change.h"
#include "canvas/move_point_change.h"
#include "canvas/resize_graphics_change.h"
#include "canvas/star_changes.h"

#include "effects/arc.h"
#include "effects/compound_path.h"
#include "effects/effect_lines.h"
#include "effects/mbezier.h"
#include "effects/mpoly_line.h"
#include "effects/star.h"

#include "framework/defaults_helpers.h"

#include "graphics/graphic.h"
#include "graphics/kn_rect.h"

#include "platform/event.h"
#include "platform/event_pump.h"
#include "platform/window.h"

#include <QMouseEvent>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace moldra {

namespace {

// Autoscrolling ticks: the first after 0.1 s, then every 0.1 s.
constexpr double periodicDelay = 0.1;
constexpr double periodicPeriod = 0.1;

void removeFrom(GraphicList& list, const Graphic* graphic)
{
    list.erase(std::remove_if(list.begin(), list.end(), [graphic](const GraphicPtr& g) { return g.get() == graphic; }),
        list.end());
}

} // namespace

void GraphicView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    event->accept();
    const Event down = EventPump::shared().currentEvent();
    if (!down.is(EventType::LeftMouseDown))
        return;
    // A loop may end with the canvas's last owner letting it go (its window
    // closed by a click the loop did not take); hold it for the click.
    const std::shared_ptr<Object> held = weak_from_this().lock();
    mouseDown(down);
}

void GraphicView::deselectAndForget(const GraphicPtr& graphic)
{
    graphic->deselect();
    removeFrom(slist_, graphic.get());
    if (isGroupLike(graphic.get()))
        selection().resetGroupInSlist();
    refreshKnobs();
}

void GraphicView::mouseDown(const Event& event)
{
    if (clickGoesToFirstResponder(event))
        return;
    Point p = pagePointOfEvent(event);
    // The graphics are held for the click: a handler or a loop may take
    // one off the page while it is being asked.
    const GraphicList graphics = glist_;
    const bool keepDragRect = !clickTakenByGraphicOrTool(event, graphics, &p) && selectWithClick(event, graphics, p);
    if (!keepDragRect)
        dragRect_.reset();
    gv2Flags_.selectAll = 0;
    flushWindow();
}

bool GraphicView::clickGoesToFirstResponder(const Event& event)
{
    // A double click goes to the graphics first.
    if (Window* w = window()) {
        if (Responder* first = w->firstResponder(); first != static_cast<Responder*>(this)) {
            // A multiple click belongs to the text being edited: it goes to
            // the first responder, and the canvas leaves it alone.
            if (event.clickCount > 1) {
                first->mouseDown(event);
                return true;
            }
            w->makeFirstResponder(this);
            return false;
        }
    }
    return event.clickCount == 2 && handleDoubleClick(event);
}

bool GraphicView::clickTakenByGraphicOrTool(const Event& event, const GraphicList& graphics, Point* p)
{
    // Graphics that handle a click themselves.
    for (const GraphicPtr& g : graphics) {
        if (g->handleEventAtInView(event, *p, this))
            return true;
    }
    const bool command = event.hasModifier(CommandKeyFlag);
    if (command && handleCommandClickAtPoint(event, p))
        return true;

    const ClassInfo* tool = currentGraphic();
    if (event.hasModifier(ControlKeyFlag) || !tool)
        return false;
    // Editing in place with a text tool.
    if (Graphic::isEditable(*tool)) {
        for (const GraphicPtr& g : graphics) {
            if ((g->isKindOf(*tool) || g->canBeEditedBy(this)) && g->hit(*p)) {
                if (g->isSelected())
                    deselectAndForget(g);
                g->editIn(&event, this);
                return true;
            }
        }
    }
    // Creating with the tool.
    createWith(*tool, event, command, event.hasModifier(ShiftKeyFlag));
    return true;
}

bool GraphicView::selectWithClick(const Event& event, const GraphicList& graphics, Point p)
{
    const bool extend = event.hasModifier(ShiftKeyFlag);
    if (resizeAtKnob(event, graphics, p))
        return false;
    const SelectedClick onSelection = clickOnSelection(event, graphics, p, extend);
    if (onSelection == SelectedClick::Done)
        return false;
    const bool passedThrough = onSelection == SelectedClick::PassedThrough;
    bool hitNothing = false;
    if (clickOnUnselected(event, graphics, p, extend, passedThrough, &hitNothing))
        return false;
    if (passedThrough && !hitNothing)
        return false;

    // The rubber band.
    bool keepDragRect = false;
    if (!extend) {
        deselectAll(this);
        keepDragRect = true;
    }
    dragSelect(event);
    return keepDragRect;
}

bool GraphicView::resizeAtKnob(const Event& event, const GraphicList& graphics, Point p)
{
    for (const GraphicPtr& g : graphics) {
        const int knob = g->knobHit(p);
        if (knob > 0) {
            const std::shared_ptr<Change> change = resizeChangeFor(g);
            if (change)
                change->startChange();
            beforeResize();
            g->resizeByIn(event, knob, this);
            afterResize();
            if (change)
                change->endChange();
            return true;
        }
        if (knob == 0)
            return false; // an opaque graphic hides the knobs behind it
    }
    return false;
}

GraphicView::SelectedClick GraphicView::clickOnSelection(
    const Event& event, const GraphicList& graphics, Point p, bool extend)
{
    for (const GraphicPtr& g : graphics) {
        if (!g->isSelected() || !g->hit(p))
            continue;
        if (extend) {
            deselectAndForget(g);
            return SelectedClick::Done;
        }
        if (move(event) || g->isOpaque())
            return SelectedClick::Done;
        return SelectedClick::PassedThrough;
    }
    return SelectedClick::Missed;
}

bool GraphicView::clickOnUnselected(
    const Event& event, const GraphicList& graphics, Point p, bool extend, bool passedThrough, bool* hitNothing)
{
    for (const GraphicPtr& g : graphics) {
        if (g->isSelected() || !g->hit(p))
            continue;
        if (graphicIsQZEAt(g.get(), &p)) {
            *hitNothing = true;
            return false;
        }
        if (!extend) {
            deselectAll(this);
            slist_.clear();
            slist_.push_back(g);
            selection().setGroupInSlist(isGroupLike(g.get()));
            g->select();
        } else {
            const bool twoPaths = slist_.size() == 1 && slist_.front()->isKindOf("MPoly") && g->isKindOf("MPoly");
            g->select();
            if (twoPaths) {
                // Newest first: joining paths relies on the click order.
                slist_.insert(slist_.begin(), g);
                if (isGroupLike(g.get()))
                    selection().setGroupInSlist(true);
            } else {
                getSelection();
            }
        }
        if (passedThrough || !move(event))
            refreshKnobs();
        return true;
    }
    return false;
}

void GraphicView::createWith(const ClassInfo& tool, const Event& event, bool command, bool extend)
{
    const ClassInfo* made = &tool;
    if (command) {
        if (const ClassInfo* plain = Graphic::plainGraphic(tool))
            made = plain;
    }
    if (!made->canCreate())
        return;
    std::shared_ptr<Graphic> g = std::dynamic_pointer_cast<Graphic>(made->create());
    if (!g)
        return; // a tool that names no graphic class makes nothing
    // A graphic's init may answer another graphic in its place (the line
    // with effects makes a straight line while Alternate is held).
    if (Graphic* initialised = g->init(); initialised && initialised != g.get()) {
        if (auto substitute = std::dynamic_pointer_cast<Graphic>(initialised->shared_from_this()))
            g = std::move(substitute);
    }
    if (CanvasInspectorRole* inspector = canvasInspector())
        inspector->initializeGraphic(g.get());
    if (!g->createIn(event, this))
        return;
    // A freehand line is replaced by its smoothed Bézier path (a brush
    // stroke by its outline), unless Command keeps it as drawn.
    if (!command) {
        if (auto* scribble = dynamic_cast<MScribble*>(g.get())) {
            if (std::shared_ptr<Graphic> replacement = scribble->finishedReplacement())
                g = replacement;
        }
    }

    // Drawn on a hidden or locked layer, it is hidden or locked as the
    // layer's other graphics are: out of the selection, not edited.
    const bool reachable = layers().takeStateOfItsLayer(*g);
    if (!reachable)
        g->deselect();

    const std::shared_ptr<Change> change = newCreateGraphicsChange(g);
    if (change)
        change->startChange();
    if (!extend)
        deselectAll(this);
    insertGraphic(g);
    if (reachable)
        g->editIn(nullptr, this);
    if (change)
        change->endChange();
}

bool GraphicView::move(const Event& event)
{
    if (slist_.empty())
        return false;
    const double start = std::floor(event.timestamp);
    Event current = EventPump::shared().nextEventMatchingMask(LeftMouseDraggedOrUpMask);
    if (!current || current.is(EventType::LeftMouseUp))
        return false;

    const Point last = grid(pagePointOfEvent(event));
    if (!firstChanceInMove()) {
        cache(getBBoxOfArray(slist_));
        flushWindow();
        return false;
    }

    // The graphics move as they were at the mouse-down, whatever happens to
    // the list meanwhile.
    const GraphicList moving = slist_;
    const Rect m0 = liftSelectionForMove(moving);
    const Rect m = trackSelectionMove(current, last, moving, m0);
    settleMovedSelection(m, m0, current.timestamp - start);
    return true;
}

Rect GraphicView::liftSelectionForMove(const GraphicList& moving)
{
    // The page is rendered once for the press, after the graphics are
    // deactivated: a render between telling them they will move and taking
    // their picture would show the same page again, at the cost of a render
    // of the selection's area. Where they were before they were told is
    // rendered too should they have shrunk.
    const Rect told = getBBoxOfArray(moving);
    graphicsPerformAndDraw(
        [](Graphic& g) {
            g.graphicWillMove();
            g.getReadyToDisplay();
        },
        false);
    cacheSelection();
    gvFlags_.suspendLinkUpdate = 1;
    // The page cache and the screen now show the page without the selection.
    graphicsPerformAndDraw([](Graphic& g) { g.deactivate(); }, true);
    if (!containsRect(getBBoxOfArray(moving), told))
        cache(told);
    return getBBoxOfArray(moving);
}

namespace {

enum class AxisLock { None, Horizontal, Vertical };

// With Alternate held a drag keeps to the axis it set off along (the
// larger step's); without, it moves freely again.
void keepToOneAxis(AxisLock& lock, bool alternate, float& dx, float& dy)
{
    if (!alternate) {
        lock = AxisLock::None;
        return;
    }
    if (lock == AxisLock::None)
        lock = std::fabs(dy) < std::fabs(dx) ? AxisLock::Horizontal : AxisLock::Vertical;
    if (lock == AxisLock::Horizontal)
        dy = 0;
    else
        dx = 0;
}

} // namespace

Rect GraphicView::trackSelectionMove(Event& current, Point last, const GraphicList& moving, const Rect& m0)
{
    EventPump& pump = EventPump::shared();
    CanvasInspectorRole* inspector = canvasInspector();
    const bool nudger = inspector && inspector->nudger();
    Rect m = m0;
    Rect plain = getBBoxOfArrayExtended(moving, false);
    const Point d(plain.origin.x - m.origin.x, plain.origin.y - m.origin.y);

    moveDrawing(m);
    if (nudger)
        inspector->loadBounds(plain);

    Rect visible = visibleRect();
    const bool scrolls = !equalRects(visible, bounds_) && visible.size.height > m.size.height
        && visible.size.width > m.size.width;
    bool periodic = false;
    AxisLock lock = AxisLock::None;

    for (;;) {
        const Point p = grid(pagePointOfEvent(current));
        float dx = p.x - last.x;
        float dy = p.y - last.y;
        if (dx != 0 || dy != 0) {
            drawRect(m);
            keepToOneAxis(lock, current.hasModifier(AlternateKeyFlag), dx, dy);
            validateOffset(&dx, &dy, m.origin.x - m0.origin.x, m.origin.y - m0.origin.y);
            m = offsetRect(m, dx, dy);
            plain.origin = Point(m.origin.x + d.x, m.origin.y + d.y);
            tryToPerform("updateRulers:", KNRect::rect(plain).get());
            if (nudger)
                inspector->loadBounds(plain);
            if (!(scrolls && !containsRect(visible, m))) {
                moveDrawing(m);
                if (periodic) {
                    pump.stopPeriodicEvents();
                    periodic = false;
                }
            }
            last = p;
        }
        if (current.is(EventType::LeftMouseUp))
            break;

        if (scrolls && !containsRect(visible, m)) {
            tryToPerform("updateRulers:", nullptr);
            scrollPointToVisible(p);
            visible = visibleRect();
            moveDrawing(m);
            if (!periodic) {
                pump.startPeriodicEvents(periodicDelay, periodicPeriod);
                periodic = true;
            }
        }

        const Point where = current.location;
        const bool pending = static_cast<bool>(pump.nextEventMatchingMask(LeftMouseDraggedOrUpMask, 0, false));
        Event next = pump.nextEventMatchingMask(
            pending ? LeftMouseDraggedOrUpMask : (LeftMouseDraggedOrUpMask | PeriodicMask));
        // No event: the application is quitting. The drag ends where it was
        // last shown, as on a release there.
        if (!next)
            break;
        if (next.is(EventType::Periodic))
            next = periodicEventWithLocationSetToPoint(next, where);
        current = next;
    }
    if (periodic)
        pump.stopPeriodicEvents();
    return m;
}

void GraphicView::settleMovedSelection(const Rect& m, const Rect& m0, double elapsed)
{
    // The debounce is measured in seconds and page points: a short drag
    // released soon after the press is taken for a shaky click.
    const Point total(m.origin.x - m0.origin.x, m.origin.y - m0.origin.y);
    const bool dropped = elapsed <= KNGetDefaultIntValue(QStringLiteral("MoveDebounceTime"))
        && std::fabs(total.x) < 3 && std::fabs(total.y) < 3;
    if (!dropped && (total.x != 0 || total.y != 0))
        moveGraphicsByAndDraw(total, false);

    gvFlags_.suspendLinkUpdate = 1;
    graphicsPerformAndDraw([](Graphic& g) { g.activate(); }, false);
    lastChanceInMove();
    graphicsPerformAndDraw([](Graphic& g) { g.activate(); }, false);
    gvFlags_.suspendLinkUpdate = 0;

    // One render for the release: where the selection was and where it is,
    // which also covers whatever the graphics show once told they moved.
    Rect shown = unionRect(unionRect(m, m0), getBBoxOfArray(slist_));
    graphicsPerformAndDraw(
        [](Graphic& g) {
            g.graphicDidMove();
            g.getReadyToDisplay();
        },
        false);
    for (const GraphicPtr& g : slist_)
        shown = unionRect(shown, g->extendedBounds());
    cache(shown);
    tryToPerform("updateRulers:", nullptr);
    flushWindow();
}

Object* GraphicView::dragSelect(const Event& event)
{
    return dragSelectSelector(event, [this](Rect* r) { return dragSelectThisRect(r); });
}

Object* GraphicView::dragSelectSelector(const Event& event, const std::function<Object*(Rect*)>& action)
{
    EventPump& pump = EventPump::shared();
    const Point a = pagePointOfEvent(event);
    Rect r(a.x, a.y, 0, 0);
    const bool scrolls = !equalRects(visibleRect(), bounds_);
    if (scrolls)
        pump.startPeriodicEvents(0, periodicPeriod);

    Point where = event.location;
    Point previous = a;
    for (;;) {
        Event e = pump.nextEventMatchingMask(LeftMouseDraggedOrUpMask | PeriodicMask);
        if (!e)
            break;
        if (e.is(EventType::Periodic))
            e = periodicEventWithLocationSetToPoint(e, where);
        where = e.location;
        const Point p = pagePointOfEvent(e);
        if (!(p == previous)) {
            r = regionFromCorners(p, a);
            // The previous band goes through the page cache.
            clearInstance();
            if (scrolls) {
                scrollRectToVisible(r);
                scrollPointToVisible(p);
            }
            QPainterPath band;
            band.addRect(toQRectF(r));
            drawInstance(band, Color::black(), { 2, 2 });
            tryToPerform("updateRulers:", KNRect::rect(r).get());
            flushWindow();
            previous = p;
        }
        if (e.is(EventType::LeftMouseUp))
            break;
    }
    if (scrolls)
        pump.stopPeriodicEvents();

    Object* result = action ? action(&r) : nullptr;
    dragRect_ = r;
    clearInstance();
    drawRect(insetRect(r, -1, -1));
    refreshKnobs();
    tryToPerform("updateRulers:", nullptr);
    flushWindow();
    return result;
}

Object* GraphicView::dragSelectThisRect(Rect* rect)
{
    if (!rect)
        return this;
    const bool enclosedOnly = EventPump::shared().currentEvent().hasModifier(AlternateKeyFlag);
    for (auto it = glist_.rbegin(); it != glist_.rend(); ++it) {
        Graphic* g = it->get();
        if (g->isLocked() || g->isSelected() || !isDragSelectable(g))
            continue;
        const Rect b = g->bounds();
        const bool in = enclosedOnly ? containsRect(*rect, b) : !isEmptyRect(intersectionRect(*rect, b));
        if (in)
            g->select();
    }
    getSelection();
    return this;
}

bool GraphicView::handleDoubleClick(const Event& event)
{
    Point p = pagePointOfEvent(event);
    if (tryToEditTextWith(&p, event))
        return true;
    // A graphic that answers double clicks by name hears of it, and the
    // click then goes on as a single one.
    if (slist_.size() == 1 && slist_.front()->respondsToAction("handleDoubleClick:"))
        slist_.front()->performAction("handleDoubleClick:", this);
    return false;
}

bool GraphicView::tryToEditTextWith(Point* p, const Event& event)
{
    if (!p)
        return false;
    // From the back: where two texts overlap, the one further back edits.
    const GraphicList graphics = glist_;
    for (auto it = graphics.rbegin(); it != graphics.rend(); ++it) {
        const GraphicPtr& g = *it;
        if (!(g->isKindOf("TextGraphic") || g->isKindOf("TYGraphic")) || !g->hit(*p))
            continue;
        if (g->isSelected()) {
            g->deselect();
            removeFrom(slist_, g.get());
            refreshKnobs();
        }
        g->editIn(&event, this);
        return true;
    }
    return false;
}

std::shared_ptr<Change> GraphicView::resizeChangeFor(const GraphicPtr& graphic)
{
    if (!graphic)
        return nullptr;
    // A knob of a path moves a point, of an arc an angle, the radius or the
    // centre, of a star or a compound path the whole figure: each records
    // what it moves. A line with effects moves its end points; any other
    // effect graphic scales.
    if (auto bezier = std::dynamic_pointer_cast<MBezier>(graphic))
        return std::make_shared<MoveBezierPoints>(this, bezier);
    if (std::dynamic_pointer_cast<Star>(graphic))
        return std::make_shared<StarResizeChange>(this, graphic);
    if (auto path = std::dynamic_pointer_cast<MPoly>(graphic))
        return std::make_shared<MovePointChange>(this, path);
    if (std::dynamic_pointer_cast<Arc>(graphic))
        return std::make_shared<ArcMoveChange>(this, graphic);
    if (std::dynamic_pointer_cast<Path>(graphic))
        return std::make_shared<CompoundPathChange>(this, graphic);
    if (std::dynamic_pointer_cast<MLine>(graphic))
        return std::make_shared<LineResizeChange>(this, graphic);
    if (auto effect = std::dynamic_pointer_cast<MetaGraphic>(graphic))
        return std::make_shared<EffectResizeChange>(this, effect);
    return std::make_shared<ResizeGraphicsChange>(this, graphic);
}

Event periodicEventWithLocationSetToPoint(const Event& event, Point p) { return event.withLocation(p); }

} // namespace moldra
