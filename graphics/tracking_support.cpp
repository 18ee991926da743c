/*
 * Drives the mouse loops that drag a graphic over a cached picture of the page, so a step need not
 * render the whole page again. The rectangle from beginTrackingOverCache goes into
 * trackOverPageCache or its knob variant, and the one the loop returns goes to an end function. In
 * between, each new point moves the graphic through the caller's step, then the old place is
 * restored and the graphic shown again. Graphic::DrawStatus is shared by all graphics, so
 * TrackingLoopState holds it only for the length of a loop.
 */
#include "graphics/tracking_support.h"

#include "graphics/graphic.h"
#include "graphics/graphic_roles.h"
#include "graphics/kn_rect.h"
#include "graphics/page_canvas_role.h"

#include "platform/event_pump.h"

namespace moldra {

Rect beginTrackingOverCache(PageCanvasRole* view, Graphic& graphic)
{
    graphic.deselect();
    const Rect start = graphic.extendedBounds();
    // Inactive just while the cache is rendered; otherwise the cached page would keep a copy of
    // the graphic at its starting place.
    graphic.deactivate();
    view->cacheAndUpdateLinks(start, false);
    graphic.activate();
    view->showOverPageCache(&graphic);
    return start;
}

Event nextTrackingEvent(const Event& current)
{
    Event next = EventPump::shared().nextEventMatchingMask(LeftMouseUpMask | LeftMouseDraggedMask | PeriodicMask);
    if (next && next.is(EventType::Periodic)) {
        next = next.withLocation(current.location);
        next.windowWidget = current.windowWidget;
    }
    return next;
}

void showTrackingStep(PageCanvasRole* view, Graphic& graphic, Rect previous, Point p, bool scrolls)
{
    view->drawRect(previous);
    if (scrolls) {
        view->markRulers(nullptr);
        view->scrollPointToVisible(p);
    }
    view->showOverPageCache(&graphic);
    const std::shared_ptr<KNRect> mark = KNRect::rect(graphic.bounds());
    view->markRulers(mark.get());
}

Rect trackOverPageCache(PageCanvasRole* view, Graphic& graphic, const Event& press, Rect start,
    const std::function<Point(Point)>& convert, const std::function<void(Point)>& step)
{
    InspectorControllerRole* inspector = inspectorController();
    const bool nudger = inspector && inspector->nudger();
    const bool scrolls = view->canScroll();
    const TrackingLoopState state(scrolls);
    Rect shown = start;
    Event current = press;
    Point last(-1, -1);
    // The mouse-up is still handled as a last point before this test ends the loop. If the press
    // is itself a mouse-up, nothing runs and `start` comes back.
    while (current && !current.is(EventType::LeftMouseUp)) {
        Event next = nextTrackingEvent(current);
        if (!next)
            break;
        current = next;

        Point p = view->pagePointOfEvent(current);
        if (convert)
            p = convert(p);
        p = view->gridOrGuide(p);
        // Compared after snapping: if 101 and 102 both snap to 100, the step runs once.
        if (p == last)
            continue;
        step(p);

        const Rect previous = shown;
        shown = graphic.extendedBounds();
        showTrackingStep(view, graphic, previous, p, scrolls);
        if (nudger)
            inspector->loadBounds(graphic.bounds());
        last = p;
    }
    graphic.select();
    return shown;
}

Rect trackKnobOverPageCache(PageCanvasRole* view, Graphic& graphic, const Event& press, Rect start,
    const std::function<void(Point)>& step)
{
    const Point pressed = view->gridOrGuide(view->pagePointOfEvent(press));
    bool moving = false;
    return trackOverPageCache(view, graphic, press, start, nullptr, [&](Point p) {
        // Once moving, the pressed point counts again: from 100 to 110 and back, the step gets
        // 110, then 100, so the graphic can return to its start.
        if (!moving && p == pressed)
            return;
        moving = true;
        step(p);
    });
}

void endTrackingOverCache(PageCanvasRole* view, Graphic& graphic, Rect changed, Rect start, bool keepsPicture)
{
    if (!keepsPicture)
        graphic.freeCache();
    view->cacheAndUpdateLinks(changed, false);
    view->updateTrackedLinks(unionRect(changed, start));
    view->markRulers(nullptr);
}

void endCreationOverCache(PageCanvasRole* view, Graphic& graphic, Rect changed)
{
    graphic.freeCache();
    view->drawRect(changed);
    view->markRulers(nullptr);
}

TrackingLoopState::TrackingLoopState(bool periodic)
    : savedDrawStatus_(Graphic::DrawStatus)
    , periodic_(periodic)
{
    Graphic::DrawStatus = 1;
    if (periodic_)
        EventPump::shared().startPeriodicEvents(0.1, 0.1);
}

TrackingLoopState::~TrackingLoopState()
{
    if (periodic_)
        EventPump::shared().stopPeriodicEvents();
    // Puts back the saved value, not a fixed one, so a loop inside another leaves the outer status
    // intact.
    Graphic::DrawStatus = savedDrawStatus_;
}

} // namespace moldra
