// GraphicView: the operations that only its roles ask for (PageCanvasRole,
// DocumentViewRole); the others are the canvas's own.

#include "canvas/graphic_view.h"

#include "canvas/flipped_view.h"
#include "graphics/kn_rect.h"

namespace moldra {

PageCanvasRole* pageCanvas(GraphicView* view)
{
    return view;
}

void GraphicView::markRulers(KNRect* mark)
{
    tryToPerform("updateRulers:", mark);
}

void GraphicView::showOverPageCache(Graphic* graphic)
{
    // Not owned: the list only carries the graphic to the renderer.
    const GraphicList one { GraphicPtr(GraphicPtr(), graphic) };
    cacheListIntoWithTransparentBackground(one, selectionCache(), true);
    compositeSelection(getBBoxOfArray(one));
}

void GraphicView::setNeedsDisplay()
{
    update();
}

QWidget* GraphicView::textEditingView() const
{
    return editView();
}

} // namespace moldra
