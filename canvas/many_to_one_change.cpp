/*
 * Swaps a set of graphics for a single one and back. The inherited details hold the replaced
 * graphics with their page positions, noteGraphic supplies the made one, and undo and redo move
 * the two sides on and off the page. The made graphic is held by shared pointer, so it outlives
 * its time off the page.
 */
#include "canvas/many_to_one_change.h"

#include "canvas/change_support.h"
#include "canvas/graphic_view.h"
#include "canvas/order_change_detail.h"

#include "graphics/graphic.h"

namespace moldra {

MOLDRA_DEFINE_CLASS(ManyToOneChange, PlacedGraphicsChange, 0)
MOLDRA_DEFINE_CLASS(JoinPathsChange, ManyToOneChange, 0)
MOLDRA_DEFINE_CLASS(BindTextChange, ManyToOneChange, 0)

QString ManyToOneChange::changeName() const
{
    return operationName("Group");
}

// The made graphic joins graphics_ but gets no detail here, so redo's loop over the details does
// not take it off. After a null graphic, undo and redo handle the replaced ones alone.
void ManyToOneChange::noteGraphic(const std::shared_ptr<Graphic>& graphic)
{
    graphic_ = graphic;
    if (graphic)
        graphics_.push_back(graphic);
}

void ManyToOneChange::undoDetails()
{
    GraphicView* view = graphicView();
    if (!view)
        return;
    if (graphic_) {
        graphic_->deselect();
        takeOff(*view, graphic_);
    }
    // The replaced graphics come back selected, as they were when the
    // command took them.
    for (OrderChangeDetail* detail : detailsByPlace()) {
        detail->graphic()->select();
        // If A stood at 1 and C at 3 among four graphics, A goes in first; the list then has three
        // entries and 3 is a valid place for C.
        putAt(*view, detail->graphicPtr(), detail->graphicPosition());
    }
    rebuildSelection(*view);
}

void ManyToOneChange::redoDetails()
{
    GraphicView* view = graphicView();
    if (!view)
        return;
    for (const auto& detail : changeDetails_) {
        detail->graphic()->deselect();
        takeOff(*view, detail->graphicPtr());
    }
    if (graphic_) {
        graphic_->select();
        putAt(*view, graphic_, 0);
    }
    rebuildSelection(*view);
}
QString JoinPathsChange::changeName() const
{
    return operationName("Join Paths");
}

QString BindTextChange::changeName() const
{
    return operationName("Bind Text");
}

} // namespace moldra
