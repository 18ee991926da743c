/*
 * Keeps one graphic's arrow mode from before the edit for undo. Redo keeps no second value here:
 * it asks the owning change for its mode.
 */
#include "canvas/arrow_change_detail.h"

#include "canvas/arrow_graphics_change.h"

#include "graphics/graphic.h"

namespace moldra {

MOLDRA_DEFINE_CLASS(ArrowChangeDetail, ChangeDetail, 0)

namespace {

const ArrowGraphicsChange* owner(const ChangeDetail& detail)
{
    return dynamic_cast<const ArrowGraphicsChange*>(detail.change());
}

} // namespace

void ArrowChangeDetail::recordIt()
{
    oldLineArrow_ = graphic()->lineArrow();
}

void ArrowChangeDetail::undoIt()
{
    graphic()->setLineArrow(oldLineArrow_);
}

void ArrowChangeDetail::redoIt()
{
    if (const ArrowGraphicsChange* change = owner(*this))
        graphic()->setLineArrow(change->lineArrow());
}

bool ArrowChangeDetail::personalChangeExpected() const
{
    // With a change to mode 2, a graphic at 0 is expected to change and one already at 2 is not.
    // Without an owner of that class the answer is false.
    const ArrowGraphicsChange* change = owner(*this);
    return change && graphic()->lineArrow() != change->lineArrow();
}

} // namespace moldra
