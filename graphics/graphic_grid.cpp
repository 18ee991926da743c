// Graphic: snapping a graphic to its canvas's grid, and marking a point on
// the canvas's rulers.

#include "graphics/graphic.h"
#include "graphics/kn_rect.h"
#include "graphics/page_canvas_role.h"

namespace moldra {

void Graphic::alignToGrid(GraphicView* canvas)
{
    const PageCanvasRole* view = pageCanvas(canvas);
    if (!view)
        return;
    Rect r = bounds();
    r.origin = view->grid(r.origin);
    // Set whole, so that the outer bounds follow a turned graphic too.
    setBounds(r);
}

void Graphic::sizeToGrid(GraphicView* canvas)
{
    const PageCanvasRole* view = pageCanvas(canvas);
    if (!view)
        return;
    Rect r = bounds();
    r.origin = view->grid(r.origin);
    const Point corner = view->grid(Point(r.origin.x + r.size.width, r.origin.y + r.size.height));
    r.size = Size(corner.x - r.origin.x, corner.y - r.origin.y);
    setBounds(r);
}

void Graphic::showRulerPointIn(Point p, GraphicView* canvas)
{
    PageCanvasRole* view = pageCanvas(canvas);
    if (!view)
        return;
    // Up the responder chain to the scroll view that holds the rulers; a
    // canvas shown without rulers has nobody to answer, which is fine.
    const std::shared_ptr<KNRect> mark = KNRect::rect(Rect(p.x, p.y, 0, 0));
    view->markRulers(mark.get());
}

} // namespace moldra
