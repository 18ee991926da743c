/*
 * Supplies the name, the detail class and the merge rule of the fill change; the modes themselves
 * are read and set in FillChangeDetail.
 */
#include "canvas/fill_graphics_change.h"

#include "canvas/change_support.h"
#include "canvas/fill_change_detail.h"

namespace moldra {

MOLDRA_DEFINE_CLASS(FillGraphicsChange, SimpleGraphicsChange, 0)

FillGraphicsChange::~FillGraphicsChange() = default;

QString FillGraphicsChange::changeName() const
{
    return operationName("Fill");
}

const ClassInfo* FillGraphicsChange::changeDetailClass() const
{
    return &FillChangeDetail::staticClassInfo();
}

bool FillGraphicsChange::subsumeIdenticalChange(Change&)
{
    return true;
}

} // namespace moldra
