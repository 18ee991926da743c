// Polygon: a scribble whose vertices are placed click by click. It keeps
// what a scribble keeps and draws as one; only its cursor and its creation
// differ.
#pragma once

#include "graphics/scribble.h"

namespace moldra {

class Polygon : public Scribble {
    MOLDRA_OBJECT(Polygon)
public:
    Polygon* init() override;
    // The cross cursor.
    const GraphicCursor* cursor() const override;
    // Places vertices from the mouse-down `event`: each press, drag and
    // release adds the vertex where the mouse went up, a rubber band
    // following the drag. A double click finishes; so does a release within
    // the grid spacing of the first vertex, which closes the outline exactly
    // there. The outline is closed unless Alternate was held at the first
    // press. A press in another window or outside the visible part of the
    // view, and an event of the platform, the system or the application,
    // finish and are put back for the application to handle as usual.
    // Answers whether the polygon has enough segments (3 closed, 2 open);
    // otherwise its points are freed.
    bool createIn(const Event& event, GraphicView* view) override;
};

} // namespace moldra
