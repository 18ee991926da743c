// Graphic: the two mouse tracking loops, creating a graphic by dragging out
// its frame and resizing it by a knob.
//
// Both run inside the canvas's mouse-press handler and take their events
// from the event pump until the button goes up. While the loop runs the page
// cache holds the page without the graphic; every step shows the page cache
// again where the graphic was and puts a fresh picture of the graphic over
// it (the canvas's selection picture), so that only the graphic itself is
// rendered per step and the page is rendered once more at the end.

#include "graphics/graphic.h"
#include "graphics/page_canvas_role.h"
#include "graphics/tracking_support.h"

#include "platform/event.h"

namespace moldra {

bool Graphic::createIn(const Event& event, GraphicView* canvas)
{
    PageCanvasRole* view = pageCanvas(canvas);
    if (!view)
        return false;
    const float spacing = view->gridSpacing();
    bounds_.origin = view->gridOrGuide(view->pagePointOfEvent(event));
    bounds_.size = Size(naturalAspectRatio() * spacing, spacing);
    recalcOuterBounds();

    resizeByIn(event, KnobCreating, canvas);
    return keepIfValid(view);
}

bool Graphic::keepIfValid(PageCanvasRole* view)
{
    const bool valid = isValid();
    if (valid) {
        select();
        activate();
    } else {
        deselect();
        deactivate();
        view->cacheAndUpdateLinks(view->bounds(), true);
    }
    return valid;
}

void Graphic::resizeByIn(const Event& event, int corner, GraphicView* canvas)
{
    PageCanvasRole* view = pageCanvas(canvas);
    if (!view)
        return;
    if (g2Flags_.hidden || !(gFlags_.selected && gFlags_.active) || corner == KnobBody)
        return;

    float& width = bounds_.size.width;
    float& height = bounds_.size.height;
    bool constrain = event.hasModifier(AlternateKeyFlag)
        && ((width != 0 && height != 0) || corner == KnobCreating);
    if (constrainByDefault())
        constrain = !constrain;
    // A frame of no height has no ratio to keep (the constraint then
    // changes nothing, as for a ratio of 0).
    const float ratio = constrain && height != 0 ? width / height : 0;

    if (corner == KnobCreating) {
        width = height = 1;
        recalcOuterBounds();
        corner = KnobUpperRight;
    }

    // The page cache without the graphic, the graphic over it, no knobs.
    const Rect start = beginTrackingOverCache(view, *this);
    const Rect shown = trackOverPageCache(view, *this, event, start,
        [this](Point p) { return extraPointConvertInResize(p); },
        [&](Point p) {
            corner = moveCornerToConstrain(corner, p, constrain);
            if (constrain)
                constrainCornerToAspectRatio(corner, ratio);
            afterConstrainInResize();
        });
    afterResize();

    Rect changed = shown;
    if (rotation_ != 0) {
        changed = unionRect(changed, extendedBounds());
        recalcOuterBounds();
        changed = unionRect(changed, extendedBounds());
    }
    endTrackingOverCache(view, *this, changed, start);
}

} // namespace moldra
