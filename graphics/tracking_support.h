// What the graphics' mouse tracking loops share: snapping a point the way the
// canvas snaps, showing a graphic over the page cache while it is dragged,
// and putting back what a loop changes however it ends.
#pragma once

#include "platform/event.h"
#include "platform/geometry.h"

#include <functional>

namespace moldra {

class Graphic;
class PageCanvasRole;

// Renders the page cache under the graphic's extended bounds without the
// graphic and shows the graphic over it, unselected; answers those bounds.
Rect beginTrackingOverCache(PageCanvasRole* view, Graphic& graphic);

// The next drag, mouse-up or periodic event of a loop that last handled
// `current`; a periodic event takes the place and window of `current`, so
// that autoscroll keeps dragging where the mouse last was. A null event when
// the application quits.
Event nextTrackingEvent(const Event& current);

// One step of a loop: the page where the graphic was (`previous`) shown again
// from the cache, the page scrolled to `p` when it can, the graphic shown
// over the cache and its frame marked on the rulers.
void showTrackingStep(PageCanvasRole* view, Graphic& graphic, Rect previous, Point p, bool scrolls);

// The loop itself, from the press until the button goes up (or the
// application quits): each new point the mouse reaches — turned by `convert`
// when given, then snapped the way the canvas snaps — goes to `step`, which
// moves the graphic; each step is shown over the page cache (`start` is
// what beginTrackingOverCache answered) and the nudge inspector follows the
// graphic's bounds. The graphic is selected at the end. Answers the
// rectangle last shown.
Rect trackOverPageCache(PageCanvasRole* view, Graphic& graphic, const Event& press, Rect start,
    const std::function<Point(Point)>& convert, const std::function<void(Point)>& step);

// The loop of a knob drag: trackOverPageCache without a conversion, where a
// click that does not move changes nothing: `step` runs from the first point
// the mouse reaches away from the press (snapped to the grid or a guide).
Rect trackKnobOverPageCache(PageCanvasRole* view, Graphic& graphic, const Event& press, Rect start,
    const std::function<void(Point)>& step);

// After a loop: the page under `changed` rendered again with the graphic in
// it, links under it and under `start` brought up to date, ruler marks gone.
// The graphic's picture is dropped first unless it `keepsPicture` (it knows
// itself where it changed).
void endTrackingOverCache(PageCanvasRole* view, Graphic& graphic, Rect changed, Rect start,
    bool keepsPicture = false);
// After a loop that drew a graphic not yet on the page: the page did not
// change, so `changed` is shown again from the cache (the graphic's frame
// gone from over it) without a render; ruler marks gone. The canvas renders
// the graphic when it puts it on the page.
void endCreationOverCache(PageCanvasRole* view, Graphic& graphic, Rect changed);

// DrawStatus and the periodic events are put back however the loop ends,
// also when the pump answers no event because the application quits.
class TrackingLoopState {
public:
    explicit TrackingLoopState(bool periodic);
    ~TrackingLoopState();
    TrackingLoopState(const TrackingLoopState&) = delete;
    TrackingLoopState& operator=(const TrackingLoopState&) = delete;

private:
    int savedDrawStatus_;
    bool periodic_;
};

} // namespace moldra
