// GraphicViewKestrin: the class and its actions, and the framework layer's
// small operations.

#include "canvas/graphic_view_kestrin.h"

#include "graphics/graphic.h"

#include "platform/event.h"
#include "platform/logging.h"
#include "platform/window.h"

namespace moldra {

// Binds action names to the canvas's methods, so that a command can be sent by name, and defines a
// few small operations on the window, the inspector and the graphics list. Names ending in a colon
// go through actionOf to methods that take the sender, while the path commands add their own
// entries through registerPathCommands.
MOLDRA_DEFINE_CLASS(GraphicViewKestrin, GraphicView, 0,
    info.addAction("zoomIn:", actionOf(&GraphicViewKestrin::zoomIn));
    info.addAction("zoomOut:", actionOf(&GraphicViewKestrin::zoomOut));
    info.addAction("zoomFromTag:", actionOf(&GraphicViewKestrin::zoomFromTag));
    info.addAction("tellAllGraphicsToRedisplay", [](Object& self, Object*) {
        // The method takes no sender, so a lambda drops that argument; the unchecked cast relies
        // on self being a GraphicViewKestrin.
        static_cast<GraphicViewKestrin&>(self).tellAllGraphicsToRedisplay();
    });
    info.addAction("selectNext:", actionOf(&GraphicViewKestrin::selectNext));
    info.addAction("selectPrev:", actionOf(&GraphicViewKestrin::selectPrev));
    info.addAction("nudgeInspector:", actionOf(&GraphicViewKestrin::nudgeInspector));
    registerPathCommands(info);
    info.addAction("align:", actionOf(&GraphicViewKestrin::align));
    info.addAction("distribute:", actionOf(&GraphicViewKestrin::distribute));
    info.addAction("flipH:", actionOf(&GraphicViewKestrin::flipH));
    info.addAction("flipV:", actionOf(&GraphicViewKestrin::flipV));
    info.addAction("boxGroup:", actionOf(&GraphicViewKestrin::boxGroup));
    info.addAction("clipGroup:", actionOf(&GraphicViewKestrin::clipGroup));
    info.addAction("selectAllOfType:", actionOf(&GraphicViewKestrin::selectAllOfType));)

void GraphicViewKestrin::clean()
{
    // Without a window there is no edited mark to clear, and the call does nothing.
    if (Window* w = window())
        w->setDocumentEdited(false);
}

std::shared_ptr<GraphicViewKestrin> GraphicViewKestrin::newFromGraphicView(GraphicView*)
{
    qCWarning(lcCanvas, "Not implemented");
    return nullptr;
}

void GraphicViewKestrin::checkIfNeedToLoadTYG() { updateInspector(); }

// Scans the list afresh on each call, starting from 0: identifiers 3, 7 and 5 give 7, and an empty
// page gives 0, as would one with only negative identifiers.
int GraphicViewKestrin::highestIdentifier() const
{
    int highest = 0;
    for (const GraphicPtr& graphic : glist_)
        highest = std::max(highest, graphic->identifier());
    return highest;
}

} // namespace moldra
