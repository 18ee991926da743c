/*
 * Supplies the name and the detail class, whose class info selects what is recorded for each
 * graphic; the rest of the change is inherited.
 */
#include "canvas/dimensions_graphics_change.h"

#include "canvas/change_support.h"
#include "canvas/dimensions_change_detail.h"

namespace moldra {

MOLDRA_DEFINE_CLASS(DimensionsGraphicsChange, SimpleGraphicsChange, 0)

DimensionsGraphicsChange::~DimensionsGraphicsChange() = default;

QString DimensionsGraphicsChange::changeName() const
{
    return operationName("Dimensions");
}

const ClassInfo* DimensionsGraphicsChange::changeDetailClass() const
{
    return &DimensionsChangeDetail::staticClassInfo();
}

} // namespace moldra
