// Line: its own tracking loop for creating and resizing. It differs from
// Graphic's in what it constrains: Alternate steps the angle by 15 degrees,
// Shift makes the line horizontal or vertical, and the frame of a new line
// is not made 1 x 1 first.
//
// The loop shows the page cache where the line was and a fresh picture of
// the line over it at every step, so that only the line is rendered while
// the mouse moves and the page once more at the end.

#include "graphics/kn_rect.h"
#include "graphics/line.h"

#include "canvas/canvas_roles.h"
#include "canvas/graphic_view_kestrin.h"

#include "platform/event.h"
#include "platform/event_pump.h"

namespace moldra {

namespace {

// The ratio that asks constrainCornerToAspectRatio for a horizontal or
// vertical line.
constexpr float axisRatio = 999;

Point snappedOn(const GraphicView* view, Point p)
{
    if (const auto* page = dynamic_cast<const GraphicViewKestrin*>(view))
        return page->gridOrGuide(p);
    return view->grid(p);
}

// The line over the page cache, the cache itself untouched.
void showOverCache(GraphicView* view, Graphic* line)
{
    // Not owned: the list only carries the line to the renderer.
    const GraphicList one { GraphicPtr(GraphicPtr(), line) };
    view->cacheListIntoWithTransparentBackground(one, view->selectionCache(), true);
    view->compositeSelection(GraphicView::getBBoxOfArray(one));
}

// DrawStatus and the periodic events are put back however the loop ends,
// also when the pump answers no event because the application quits.
class TrackingState {
public:
    explicit TrackingState(bool periodic)
        : savedDrawStatus_(Graphic::DrawStatus)
        , periodic_(periodic)
    {
        Graphic::DrawStatus = 1;
        if (periodic_)
            EventPump::shared().startPeriodicEvents(0.1, 0.1);
    }
    ~TrackingState()
    {
        if (periodic_)
            EventPump::shared().stopPeriodicEvents();
        Graphic::DrawStatus = savedDrawStatus_;
    }
    TrackingState(const TrackingState&) = delete;
    TrackingState& operator=(const TrackingState&) = delete;

private:
    int savedDrawStatus_;
    bool periodic_;
};

} // namespace

void Line::resizeByIn(const Event& event, int corner, GraphicView* view)
{
    if (!view)
        return;
    CanvasInspectorRole* inspector = canvasInspector();
    const bool nudger = inspector && inspector->nudger();
    if (g2Flags_.hidden || !(gFlags_.selected && gFlags_.active) || corner == KnobBody)
        return;

    // The keys of the press decide for the whole drag.
    const bool shift = event.hasModifier(ShiftKeyFlag);
    const bool constrain = shift || event.hasModifier(AlternateKeyFlag);
    const float ratio = shift ? axisRatio : 0;
    if (corner == KnobCreating)
        corner = KnobUpperRight;

    deselect();
    const Rect start = extendedBounds();
    deactivate();
    view->cacheAndUpdateLinks(start, false);
    activate();
    showOverCache(view, this);

    EventPump& pump = EventPump::shared();
    const bool scrolls = view->canScroll();
    Rect shown = start;
    {
        const TrackingState state(scrolls);
        Event current = event;
        Point last(-1, -1);
        while (current && !current.is(EventType::LeftMouseUp)) {
            const Event remembered = current;
            Event next = pump.nextEventMatchingMask(LeftMouseUpMask | LeftMouseDraggedMask | PeriodicMask);
            if (!next)
                break;
            if (next.is(EventType::Periodic)) {
                // Autoscroll keeps dragging where the mouse last was.
                next = periodicEventWithLocationSetToPoint(next, remembered.location);
                next.windowWidget = remembered.windowWidget;
            }
            current = next;

            const Point p = snappedOn(view, view->pagePointOfEvent(current));
            if (p == last)
                continue;
            corner = moveCornerToConstrain(corner, p, constrain);
            if (constrain)
                constrainCornerToAspectRatio(corner, ratio);

            const Rect previous = shown;
            shown = extendedBounds();
            view->drawRect(previous);
            if (scrolls) {
                view->tryToPerform("updateRulers:", nullptr);
                view->scrollPointToVisible(p);
            }
            showOverCache(view, this);
            const std::shared_ptr<KNRect> mark = KNRect::rect(bounds_);
            view->tryToPerform("updateRulers:", mark.get());
            if (nudger)
                inspector->loadBounds(bounds_);
            last = p;
        }
        select();
    }

    // The page under the line's last place, and under where it started, is
    // rendered again with the line in it.
    const Rect changed = unionRect(shown, extendedBounds());
    freeCache();
    view->cacheAndUpdateLinks(changed, false);
    view->updateTrackedLinks(unionRect(changed, start));
    view->tryToPerform("updateRulers:", nullptr);
}

} // namespace moldra
