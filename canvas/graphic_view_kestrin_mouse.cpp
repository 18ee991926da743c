// The page's mouse-down in the framework layer: Control with Shift is the
// zoom tool, a click on a guide's knob drags the guide, every other click
// goes to the base canvas's mouse editing.

#include "canvas/graphic_view_kestrin.h"

#include "platform/event.h"

namespace moldra {

void GraphicViewKestrin::mouseDown(const Event& event)
{
    if (event.hasModifier(ControlKeyFlag) && event.hasModifier(ShiftKeyFlag)) {
        const Point p = pagePointOfEvent(event);
        if (event.hasModifier(AlternateKeyFlag)) {
            zoomOut(this);
        } else if (!zoomInWith(event)) {
            zoomIn(this);
            scrollPointToCenter(p);
        }
    } else {
        if (!guideList_.empty() && eitherRulerIsVisible()) {
            if (Guide* guide = guideHit(event)) {
                moveGuide(event, guide);
                return;
            }
        }
        GraphicView::mouseDown(event);
    }
    updateInspector();
}

bool GraphicViewKestrin::zoomInWith(const Event& event)
{
    Object* zoomed = dragSelectSelector(event, [this](Rect* r) -> Object* { return zoomToRect(r) ? this : nullptr; });
    return zoomed != nullptr;
}

} // namespace moldra
