// GraphicViewTyphra: the class, its archive and its commands.

#include "canvas/graphic_view_typhra.h"

namespace moldra {

// Registers no version of its own: the readers go by the version recorded
// for "GraphicView".
MOLDRA_DEFINE_CLASS(GraphicViewTyphra, GraphicViewKestrin, 0, )

GraphicViewTyphra::GraphicViewTyphra() = default;
GraphicViewTyphra::~GraphicViewTyphra() = default;

void GraphicViewTyphra::initWithCoder(Unarchiver& coder)
{
    GraphicViewKestrin::initWithCoder(coder);
    getLastLayerSelectedFromScratch();
}

void GraphicViewTyphra::getLastLayerSelectedFromScratch() { lastLayerSelected_ = 0; }

GraphicView* GraphicViewTyphra::scaleGraphicAsNeeded(Graphic* graphic)
{
    return GraphicViewKestrin::scaleGraphicAsNeeded(graphic);
}

void GraphicViewTyphra::setZoomForPrinting(float) { }
void GraphicViewTyphra::saveZoom() { savedZoom_ = zoom(); }
void GraphicViewTyphra::restoreZoom() { }
void GraphicViewTyphra::doPrint(Object*) { }
bool GraphicViewTyphra::knowsPagesFirstLast(int*, int*) const { return false; }
Rect GraphicViewTyphra::rectForPage(int) const { return Rect(); }
void GraphicViewTyphra::getZoomRect() { }
Rect GraphicViewTyphra::zoomRect() { return Rect(); }
void GraphicViewTyphra::modifyWindowSizeForOldZoom(float) { }

std::shared_ptr<GraphicViewTyphra> GraphicViewTyphra::newFromGraphicView(GraphicView*) { return nullptr; }
void GraphicViewTyphra::doNewStuff(GraphicView*) { }

void GraphicViewTyphra::changeFont(Object* sender) { GraphicView::changeFont(sender); }
bool GraphicViewTyphra::validateMenuItem(MenuItem& item) { return GraphicViewKestrin::validateMenuItem(item); }

} // namespace moldra
