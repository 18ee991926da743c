/*
 * Holds one graphic's old line cap for undo and takes the new one from the owning change, so
 * recording must come before the first redo.
 */
#include "canvas/line_cap_change_detail.h"

#include "canvas/line_cap_graphics_change.h"

#include "graphics/graphic.h"

namespace moldra {

MOLDRA_DEFINE_CLASS(LineCapChangeDetail, ChangeDetail, 0)

namespace {

const LineCapGraphicsChange* owner(const ChangeDetail& detail)
{
    // Null when the detail has no change or one of another type; redo then leaves the cap alone
    // and no change is expected.
    return dynamic_cast<const LineCapGraphicsChange*>(detail.change());
}

} // namespace

void LineCapChangeDetail::recordIt()
{
    oldLineCap_ = graphic()->lineCap();
}

void LineCapChangeDetail::undoIt()
{
    graphic()->setLineCap(oldLineCap_);
}

void LineCapChangeDetail::redoIt()
{
    if (const LineCapGraphicsChange* change = owner(*this))
        graphic()->setLineCap(change->lineCap());
}

bool LineCapChangeDetail::personalChangeExpected() const
{
    const LineCapGraphicsChange* change = owner(*this);
    return change && graphic()->lineCap() != change->lineCap();
}

} // namespace moldra
