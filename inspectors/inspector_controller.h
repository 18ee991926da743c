// The controller that makes inspectors and shows them in the inspector
// panel. What inspectors read of it: the canvas being inspected.
#pragma once

#include "platform/object.h"

namespace moldra {

class GraphicView;

class InspectorController : public Object {
    MOLDRA_OBJECT(InspectorController)
public:
    InspectorController() = default;
    ~InspectorController() override;

    // The canvas being inspected; not owned.
    GraphicView* graphicView() const { return graphicView_; }
    virtual void setGraphicView(GraphicView* view) { graphicView_ = view; }

private:
    GraphicView* graphicView_ = nullptr;
};

} // namespace moldra
