/*
 * Carries one line colour for a selection and can absorb a later change of the same type.
 */
#include "canvas/line_color_graphics_change.h"

#include "canvas/change_support.h"
#include "canvas/line_color_change_detail.h"

namespace moldra {

MOLDRA_DEFINE_CLASS(LineColorGraphicsChange, SimpleGraphicsChange, 0)

LineColorGraphicsChange::~LineColorGraphicsChange() = default;

QString LineColorGraphicsChange::changeName() const
{
    return operationName("Line Color");
}

const ClassInfo* LineColorGraphicsChange::changeDetailClass() const
{
    return &LineColorChangeDetail::staticClassInfo();
}

bool LineColorGraphicsChange::subsumeIdenticalChange(Change& newer)
{
    auto* colour = dynamic_cast<LineColorGraphicsChange*>(&newer);
    if (!colour)
        return false;
    // Only the colour is taken over: after red then blue, redo gives blue, while the details still
    // undo to the colour before red.
    color_ = colour->color_;
    return true;
}

} // namespace moldra
