/*
 * Lets one undo step cover graphics that each moved by a different offset, by keeping two origins
 * for each graphic. The change picks the graphics and the detail class. After the move, its
 * saveAfterChange has each detail read the second origin.
 */
#include "webexport/move_different_change.h"

#include "canvas/change_support.h"
#include "canvas/graphic_view.h"

#include "graphics/graphic.h"

namespace moldra {

MOLDRA_DEFINE_CLASS(MoveDifferentChange, SimpleGraphicsChange, 0)
MOLDRA_DEFINE_CLASS(MoveDifferentDetail, ChangeDetail, 0)

MoveDifferentChange::MoveDifferentChange(GraphicView* view)
    : SimpleGraphicsChange(view)
{
    // Without a view the list is set but empty.
    graphicsToChange_.emplace(view ? view->glist() : GraphicList {});
}

QString MoveDifferentChange::changeName() const
{
    return operationName("Align to Table");
}

const ClassInfo* MoveDifferentChange::changeDetailClass() const
{
    return &MoveDifferentDetail::staticClassInfo();
}

void MoveDifferentChange::saveAfterChange()
{
    SimpleGraphicsChange::saveAfterChange();
    for (const auto& detail : changeDetails_)
        if (auto* move = dynamic_cast<MoveDifferentDetail*>(detail.get()))
            move->recordNewOrigin();
}

void MoveDifferentDetail::recordIt()
{
    // Both origins start equal, so until recordNewOrigin runs a redo would move the graphic to its
    // old place.
    oldOrigin_ = newOrigin_ = graphic()->bounds().origin;
}

void MoveDifferentDetail::recordNewOrigin()
{
    if (graphic())
        newOrigin_ = graphic()->bounds().origin;
}

void MoveDifferentDetail::undoIt()
{
    graphic()->moveTo(oldOrigin_);
}

void MoveDifferentDetail::redoIt()
{
    graphic()->moveTo(newOrigin_);
}

bool MoveDifferentDetail::personalChangeSinceRecorded() const
{
    return graphic() && !(graphic()->bounds().origin == oldOrigin_);
}

} // namespace moldra
