// The undo records the canvas makes for its own edits.

#include "canvas/graphic_view.h"

#include "canvas/create_graphics_change.h"
#include "canvas/delete_graphics_change.h"
#include "canvas/move_graphics_change.h"
#include "canvas/page_changes.h"

namespace moldra {

std::shared_ptr<Change> GraphicView::newCreateGraphicsChange(const GraphicPtr& graphic)
{
    // None for a canvas that opts out of undo: the graphic is placed
    // unrecorded.
    return CreateGraphicsChange::make(this, graphic);
}

std::shared_ptr<Change> GraphicView::newDeleteGraphicsChange()
{
    return std::make_shared<DeleteGraphicsChange>(this);
}

std::shared_ptr<Change> GraphicView::newMoveGraphicsChange(Point vector)
{
    return std::make_shared<MoveGraphicsChange>(this, vector);
}

std::shared_ptr<Change> GraphicView::newGridChange()
{
    return std::make_shared<GridChange>(this);
}

std::shared_ptr<Change> GraphicView::newZoomChange()
{
    return std::make_shared<ZoomChange>(this);
}

} // namespace moldra
