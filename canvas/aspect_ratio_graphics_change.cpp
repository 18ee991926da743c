/*
 * Supplies the undo title and the detail class for natural sizing. The details shared with the
 * dimensions change restore recorded bounds, so redo does not work out the ratio again.
 */
#include "canvas/aspect_ratio_graphics_change.h"

#include "canvas/change_support.h"
#include "canvas/dimensions_change_detail.h"

namespace moldra {

MOLDRA_DEFINE_CLASS(AspectRatioGraphicsChange, SimpleGraphicsChange, 0)

AspectRatioGraphicsChange::~AspectRatioGraphicsChange() = default;

QString AspectRatioGraphicsChange::changeName() const
{
    return operationName("Natural Size");
}

const ClassInfo* AspectRatioGraphicsChange::changeDetailClass() const
{
    return &DimensionsChangeDetail::staticClassInfo();
}

} // namespace moldra
