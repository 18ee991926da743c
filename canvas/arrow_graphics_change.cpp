/*
 * Supplies the undo title and the detail class for an arrow change. The new mode stays in the
 * change, where its details read it.
 */
#include "canvas/arrow_graphics_change.h"

#include "canvas/arrow_change_detail.h"
#include "canvas/change_support.h"

namespace moldra {

MOLDRA_DEFINE_CLASS(ArrowGraphicsChange, SimpleGraphicsChange, 0)

ArrowGraphicsChange::~ArrowGraphicsChange() = default;

QString ArrowGraphicsChange::changeName() const
{
    return operationName("Arrows");
}

const ClassInfo* ArrowGraphicsChange::changeDetailClass() const
{
    return &ArrowChangeDetail::staticClassInfo();
}

} // namespace moldra
