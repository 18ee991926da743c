/*
 * Holds one graphic's old line join for undo and reads the new one from the owning change, so
 * recording must come before the first redo.
 */
#include "canvas/line_join_change_detail.h"

#include "canvas/line_join_graphics_change.h"

#include "graphics/graphic.h"

namespace moldra {

MOLDRA_DEFINE_CLASS(LineJoinChangeDetail, ChangeDetail, 0)

namespace {

const LineJoinGraphicsChange* owner(const ChangeDetail& detail)
{
    // Null when the detail has no change or one of another type; redo then leaves the join alone
    // and no change is expected.
    return dynamic_cast<const LineJoinGraphicsChange*>(detail.change());
}

} // namespace

void LineJoinChangeDetail::recordIt()
{
    oldLineJoin_ = graphic()->lineJoin();
}

void LineJoinChangeDetail::undoIt()
{
    graphic()->setLineJoin(oldLineJoin_);
}

void LineJoinChangeDetail::redoIt()
{
    if (const LineJoinGraphicsChange* change = owner(*this))
        graphic()->setLineJoin(change->lineJoin());
}

bool LineJoinChangeDetail::personalChangeExpected() const
{
    const LineJoinGraphicsChange* change = owner(*this);
    return change && graphic()->lineJoin() != change->lineJoin();
}

} // namespace moldra
