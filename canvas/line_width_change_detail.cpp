/*
 * Keeps the width one graphic had before the change and swaps it against the width held by the
 * owning change. Undo uses the copy stored here, while redo asks the change each time, so recordIt
 * must run before the width is altered.
 */
#include "canvas/line_width_change_detail.h"

#include "canvas/line_width_graphics_change.h"

#include "graphics/graphic.h"

namespace moldra {

MOLDRA_DEFINE_CLASS(LineWidthChangeDetail, ChangeDetail, 0)

namespace {

// Null when the detail belongs to a change of another class; redoIt then does nothing and
// personalChangeExpected answers false.
const LineWidthGraphicsChange* owner(const ChangeDetail& detail)
{
    return dynamic_cast<const LineWidthGraphicsChange*>(detail.change());
}

} // namespace

void LineWidthChangeDetail::recordIt()
{
    oldLineWidth_ = graphic()->lineWidth();
}

void LineWidthChangeDetail::undoIt()
{
    const float width = oldLineWidth_;
    graphic()->setLineWidth(&width);
}

void LineWidthChangeDetail::redoIt()
{
    if (const LineWidthGraphicsChange* change = owner(*this)) {
        const float width = change->lineWidth();
        graphic()->setLineWidth(&width);
    }
}

bool LineWidthChangeDetail::personalChangeExpected() const
{
    const LineWidthGraphicsChange* change = owner(*this);
    return change && graphic()->lineWidth() != change->lineWidth();
}

} // namespace moldra
