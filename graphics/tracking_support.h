// What the graphics' mouse tracking loops share: snapping a point the way the
// canvas snaps, showing a graphic over the page cache while it is dragged,
// and putting back what a loop changes however it ends.
#pragma once

#include "platform/geometry.h"

namespace moldra {

class Graphic;
class GraphicView;

// A page canvas snaps to its guides first; any other canvas to its grid.
Point trackingSnappedPoint(const GraphicView* view, Point p);

// The graphic drawn over the page cache, the cache itself untouched.
void showOverPageCache(GraphicView* view, Graphic* graphic);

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
