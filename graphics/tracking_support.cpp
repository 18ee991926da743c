#include "graphics/tracking_support.h"

#include "graphics/graphic.h"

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
