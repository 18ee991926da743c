// GraphicViewTyphra: keeping the zoom accessory's name field and the layers
// panel in step with the selection.
#include "canvas/graphic_view_typhra.h"

#include "canvas/layer_inspector.h"
#include "framework/document_kestrin.h"
#include "graphics/graphic.h"
#include "platform/string_table.h"
#include "platform/window.h"

#include <algorithm>

namespace moldra {

// Runs after commands here that change the selection or the graphics, such as pasting effects or
// stepping, so the name field and layers panel follow the page.
void GraphicViewTyphra::updateInspector()
{
    GraphicViewKestrin::updateInspector();
    updateZoomer();
    loadLayerInspector();
}

void GraphicViewTyphra::updateZoomer()
{
    const Window* w = window();
    auto* document = w ? dynamic_cast<DocumentKestrin*>(w->delegate()) : nullptr;
    TiledScrollView* scroller = document ? document->scrollView() : nullptr;
    // Each link may be missing, and a null carries down the chain; a non-null accessory therefore
    // proves that document is non-null for the test below.
    ZoomAccessoryRole* accessory = scroller ? scroller->zoomAccessory() : nullptr;
    // Only the page the window shows names its selection there.
    if (!accessory || document->view() != this)
        return;
    const auto text = [](const char* key) { return localizedString(QStringLiteral("Moldra"), QString::fromLatin1(key)); };
    QString name;
    if (slist_.empty()) {
        name = text("Nothing Selected");
    } else {
        // The list is not empty here, so front() is valid. Classes are compared by the address of
        // their ClassInfo: three graphics sharing one show the first one's title, while a single
        // differing one gives "Multiple Selection".
        const ClassInfo& first = slist_.front()->classInfo();
        const bool oneClass = std::all_of(slist_.begin(), slist_.end(),
            [&first](const GraphicPtr& g) { return &g->classInfo() == &first; });
        name = oneClass ? slist_.front()->title() : text("Multiple Selection");
    }
    accessory->setSelectedGraphicName(name);
}

GraphicViewTyphra* GraphicViewTyphra::loadLayerInspector()
{
    LayerInspector* panel = LayerInspector::existing();
    // A hidden panel is not reloaded.
    if (panel && panel->isVisible())
        panel->loadLayersOfViewAndSelectTag(this, getLastLayerSelected());
    return this;
}

} // namespace moldra
