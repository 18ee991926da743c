/*
 * Carries one cap value for a whole selection and pairs it with the detail class that applies it.
 */
#include "canvas/line_cap_graphics_change.h"

#include "canvas/line_cap_change_detail.h"
#include "canvas/change_support.h"

namespace moldra {

MOLDRA_DEFINE_CLASS(LineCapGraphicsChange, SimpleGraphicsChange, 0)

LineCapGraphicsChange::~LineCapGraphicsChange() = default;

QString LineCapGraphicsChange::changeName() const
{
    return operationName("Line Cap");
}

const ClassInfo* LineCapGraphicsChange::changeDetailClass() const
{
    // The detail casts its change back to this class.
    return &LineCapChangeDetail::staticClassInfo();
}

} // namespace moldra
