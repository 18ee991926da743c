#include "graphics/tracking_support.h"

#include "graphics/graphic.h"
#include "graphics/kn_rect.h"

#include "canvas/canvas_roles.h"
#include "canvas/graphic_view_kestrin.h"

#include "platform/event_pump.h"

namespace moldra {

Point trackingSnappedPoint(const GraphicView* view, Point p)
{
    if (const auto* page = dynamic_cast<const GraphicViewKestrin*>(view))
        return page->gridOrGuide(p);
    return view->grid(p);
}

void showOverPageCache(GraphicView* view, Graphic* graphic)
{
    // Not owned: the list only carries the graphic to the renderer.
    const GraphicList one { GraphicPtr(GraphicPtr(), graphic) };
    view->cacheListIntoWithTransparentBackground(one, view->selectionCache(), true);
    view->compositeSelection(GraphicView::getBBoxOfArray(one));
}

Rect beginTrackingOverCache(GraphicView* view, Graphic& graphic)
{
    graphic.deselect();
    const Rect start = graphic.extendedBounds();
    graphic.deactivate();
    view->cacheAndUpdateLinks(start, false);
    graphic.activate();
    showOverPageCache(view, &graphic);
    return start;
}

Event nextTrackingEvent(const Event& current)
{
    Event next = EventPump::shared().nextEventMatchingMask(LeftMouseUpMask | LeftMouseDraggedMask | PeriodicMask);
    if (next && next.is(EventType::Periodic)) {
        next = periodicEventWithLocationSetToPoint(next, current.location);
        next.windowWidget = current.windowWidget;
    }
    return next;
}

void showTrackingStep(GraphicView* view, Graphic& graphic, Rect previous, Point p, bool scrolls)
{
    view->drawRect(previous);
    if (scrolls) {
        view->tryToPerform("updateRulers:", nullptr);
        view->scrollPointToVisible(p);
    }
    showOverPageCache(view, &graphic);
    const std::shared_ptr<KNRect> mark = KNRect::rect(graphic.bounds());
    view->tryToPerform("updateRulers:", mark.get());
}

Rect trackOverPageCache(GraphicView* view, Graphic& graphic, const Event& press, Rect start,
                        const std::function<Point(Point)>& convert, const std::function<void(Point)>& step)
{
    CanvasInspectorRole* inspector = canvasInspector();
    const bool nudger = inspector && inspector->nudger();
    const bool scrolls = view->canScroll();
    const TrackingLoopState state(scrolls);
    Rect shown = start;
    Event current = press;
    Point last(-1, -1);
    while (current && !current.is(EventType::LeftMouseUp)) {
        Event next = nextTrackingEvent(current);
        if (!next)
            break;
        current = next;

        Point p = view->pagePointOfEvent(current);
        if (convert)
            p = convert(p);
        p = trackingSnappedPoint(view, p);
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

void endTrackingOverCache(GraphicView* view, Graphic& graphic, Rect changed, Rect start)
{
    graphic.freeCache();
    view->cacheAndUpdateLinks(changed, false);
    view->updateTrackedLinks(unionRect(changed, start));
    view->tryToPerform("updateRulers:", nullptr);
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
    Graphic::DrawStatus = savedDrawStatus_;
}

} // namespace moldra
