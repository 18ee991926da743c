// Placing a graphic's points one by one with the mouse, as a polygon and the
// point paths are made: a press, a drag and a release place each point; a
// release back on the first point closes the outline, a double click ends
// it, and a press in another window or outside the area given ends it, to
// be handled once placing is over.
#pragma once

#include "platform/event.h"
#include "platform/geometry.h"

namespace moldra {

class PageCanvasRole;

// What one kind of graphic does to its points while they are placed; the
// loop of presses, drags and releases is placePointByPoint's. Every point is
// in page coordinates, snapped to the grid.
class PointPlacingSteps {
public:
    virtual ~PointPlacingSteps() = default;
    // A press begins a new point there.
    virtual void pressed(Point p) = 0;
    // The point being placed follows the mouse, shown.
    virtual void dragged(Point p) = 0;
    // The button went up at `up`: answers where the point goes.
    virtual Point released(Point up) { return up; }
    // Whether a release back on the first point may close the outline now.
    virtual bool mayClose() const { return true; }
    // The point placed becomes part of the outline, shown.
    virtual void committed(Point p) = 0;
    // Whether any event but the mouse's between points ends placing (and is
    // put back); else only the mouse is heeded.
    virtual bool otherEventsEndPlacing() const { return false; }
    // Whether a key pressed between points ends placing (the key is used up).
    virtual bool keysEndPlacing() const { return false; }
};

// How placing ended.
struct PointPlacingEnd {
    // A release back on the first point closed the outline.
    bool closedAtStart = false;
    // A double click ended it (its first click placed a point).
    bool doubleClicked = false;
    // The event that ended it, for the application once placing is over; a
    // null event when none did.
    Event putBack;
};

// The loop, from the press that placed the first point at `start` until
// placing ends; a press between points outside `pressArea` (page
// coordinates) ends it. Without a view the events' own locations are the
// points and every press in the window counts. The application quitting
// ends it too, the point being placed left out.
PointPlacingEnd placePointByPoint(PageCanvasRole* view, const Event& press, Point start, Rect pressArea,
    PointPlacingSteps& steps);

} // namespace moldra
