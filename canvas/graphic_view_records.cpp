// The undo records the canvas makes for its own edits. A kind of record that
// does not exist yet answers none: the edit is then performed unrecorded, as
// for a canvas without an undo list.

#include "canvas/graphic_view.h"

#include "canvas/change.h"

namespace moldra {

std::shared_ptr<Change> GraphicView::newCreateGraphicsChange(const GraphicPtr&) { return nullptr; }
std::shared_ptr<Change> GraphicView::newDeleteGraphicsChange() { return nullptr; }
std::shared_ptr<Change> GraphicView::newMoveGraphicsChange(Point) { return nullptr; }
std::shared_ptr<Change> GraphicView::newGridChange() { return nullptr; }
std::shared_ptr<Change> GraphicView::newZoomChange() { return nullptr; }

} // namespace moldra
