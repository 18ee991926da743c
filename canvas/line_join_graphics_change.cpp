/*
 * Carries one join value for a whole selection and pairs it with the detail class that applies it.
 */
#include "canvas/line_join_graphics_change.h"

#include "canvas/line_join_change_detail.h"
#include "canvas/change_support.h"

namespace moldra {

MOLDRA_DEFINE_CLASS(LineJoinGraphicsChange, SimpleGraphicsChange, 0)

LineJoinGraphicsChange::~LineJoinGraphicsChange() = default;

QString LineJoinGraphicsChange::changeName() const
{
    return operationName("Line Join");
}

const ClassInfo* LineJoinGraphicsChange::changeDetailClass() const
{
    // The detail casts its change back to this class.
    return &LineJoinChangeDetail::staticClassInfo();
}

} // namespace moldra
