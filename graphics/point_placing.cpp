/*
 * Runs its own mouse loop that takes points one at a time: press, drag, release, then a wait for
 * the next press. The first wait also accepts a drag or release, since the caller's press has
 * already begun the first point. Locations reach steps snapped to the view's grid, or as they come
 * without a view. The result tells how placing ended and carries in putBack an event left for the
 * caller.
 */
#include "graphics/point_placing.h"

#include "graphics/page_canvas_role.h"

#include "platform/event_pump.h"

#include <cmath>

namespace moldra {

PointPlacingEnd placePointByPoint(PageCanvasRole* view, const Event& press, Point start, Rect pressArea,
    PointPlacingSteps& steps)
{
    const auto snapped = [view](const Event& e) { return view ? view->grid(view->pagePointOfEvent(e)) : e.location; };
    const float spacing = view ? view->gridSpacing() : 1.0f;
    const QWidget* window = press.windowWidget.data();
    EventMask betweenPoints = LeftMouseDownMask | ApplicationDefinedMask;
    if (steps.keysEndPlacing())
        betweenPoints = betweenPoints | KeyDownMask;

    EventPump& pump = EventPump::shared();
    PointPlacingEnd end;
    Event e = pump.nextEventMatchingMask(LeftMouseDownMask | LeftMouseUpMask | LeftMouseDraggedMask);
    for (;;) {
        if (!e || e.is(EventType::KeyDown))
            return end;
        if (e.is(EventType::LeftMouseDown)) {
            // The first click of the pair has already gone through as a point, so this one adds
            // none, and its release is taken here.
            if (e.clickCount > 1) {
                end.doubleClicked = true;
                pump.nextEventMatchingMask(LeftMouseUpMask);
                return end;
            }
            if (e.windowWidget.data() != window || (view && !pointInRect(view->pagePointOfEvent(e), pressArea))) {
                end.putBack = e;
                return end;
            }
            steps.pressed(snapped(e));
            e = pump.nextEventMatchingMask(LeftMouseUpMask | LeftMouseDraggedMask);
        } else if (!e.is(EventType::LeftMouseDragged) && !e.is(EventType::LeftMouseUp)
            && steps.otherEventsEndPlacing()) {
            // Not ours to place a point with; it takes effect once placing ends.
            end.putBack = e;
            return end;
        }
        // The drag of this point, until the button goes up.
        while (e && !e.is(EventType::LeftMouseUp)) {
            // An application event is no mouse movement; its location must not drag the point.
            if (!e.is(EventType::ApplicationDefined))
                steps.dragged(snapped(e));
            e = pump.nextEventMatchingMask(LeftMouseUpMask | LeftMouseDraggedMask);
        }
        if (!e)
            return end;
        const Point placed = steps.released(snapped(e));
        // Tests the point as steps returned it, each axis on its own. With spacing 8 and start
        // (96, 96), a point at (104, 96) closes and one at (112, 96) does not. The closing point
        // is not committed.
        if (steps.mayClose() && std::fabs(placed.x - start.x) <= spacing && std::fabs(placed.y - start.y) <= spacing) {
            end.closedAtStart = true;
            return end;
        }
        steps.committed(placed);
        e = pump.nextEventMatchingMask(betweenPoints);
    }
}

} // namespace moldra
