// Line: its own tracking loop for creating and resizing. It differs from
// Graphic's in what it constrains: Alternate steps the angle by 15 degrees,
// Shift makes the line horizontal or vertical, and the frame of a new line
// is not made 1 x 1 first.
//
// The loop shows the page cache where the line was and a fresh picture of
// the line over it at every step, so that only the line is rendered while
// the mouse moves and the page once more at the end.

#include "graphics/line.h"
#include "graphics/page_canvas_role.h"
#include "graphics/tracking_support.h"

#include "platform/event.h"

namespace moldra {

void Line::resizeByIn(const Event& event, int corner, GraphicView* canvas)
{
    PageCanvasRole* view = pageCanvas(canvas);
    if (!view)
        return;
    if (g2Flags_.hidden || !(gFlags_.selected && gFlags_.active) || corner == KnobBody)
        return;

    // The keys of the press decide for the whole drag.
    const bool shift = event.hasModifier(ShiftKeyFlag);
    const bool constrain = shift || event.hasModifier(AlternateKeyFlag);
    const float ratio = shift ? axisRatio : 0;
    if (corner == KnobCreating)
        corner = KnobUpperRight;

    const Rect start = beginTrackingOverCache(view, *this);
    const Rect shown = trackOverPageCache(view, *this, event, start, nullptr, [&](Point p) {
        corner = moveCornerToConstrain(corner, p, constrain);
        if (constrain)
            constrainCornerToAspectRatio(corner, ratio);
    });

    // The page under the line's last place, and under where it started, is
    // rendered again with the line in it.
    const Rect changed = unionRect(shown, extendedBounds());
    endTrackingOverCache(view, *this, changed, start);
}

} // namespace moldra
