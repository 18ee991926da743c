/*
 * Saves a graphic's line colour and outline state together, and applies the owning change's colour
 * with the outline on.
 */
#include "canvas/line_color_change_detail.h"

#include "canvas/line_color_graphics_change.h"

#include "graphics/graphic.h"

namespace moldra {

MOLDRA_DEFINE_CLASS(LineColorChangeDetail, ChangeDetail, 0)

namespace {

const LineColorGraphicsChange* owner(const ChangeDetail& detail)
{
    return dynamic_cast<const LineColorGraphicsChange*>(detail.change());
}

} // namespace

void LineColorChangeDetail::recordIt()
{
    // Must run before redoIt(), which overwrites both values.
    oldIsOutlined_ = graphic()->useOutline();
    oldLineColor_ = graphic()->lineColor();
}

void LineColorChangeDetail::undoIt()
{
    graphic()->changeBorderColor(oldLineColor_);
    graphic()->changeUseOutline(oldIsOutlined_);
}

void LineColorChangeDetail::redoIt()
{
    if (const LineColorGraphicsChange* change = owner(*this))
        graphic()->changeBorderColor(change->lineColor());
    graphic()->changeUseOutline(true);
}

bool LineColorChangeDetail::personalChangeExpected() const
{
    const LineColorGraphicsChange* change = owner(*this);
    // A graphic already in the new colour but with its outline off still counts, because redo
    // would turn the outline on. Without a matching change the answer is false.
    return change && (!(graphic()->lineColor() == change->lineColor()) || !graphic()->useOutline());
}

} // namespace moldra
