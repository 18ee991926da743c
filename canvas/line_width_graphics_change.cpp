/*
 * Holds one width for all its details, which read it back on redo, so replacing widthValue_ alters
 * what redo sets without touching them.
 */
#include "canvas/line_width_graphics_change.h"

#include "canvas/change_support.h"
#include "canvas/line_width_change_detail.h"

namespace moldra {

MOLDRA_DEFINE_CLASS(LineWidthGraphicsChange, SimpleGraphicsChange, 0)

LineWidthGraphicsChange::~LineWidthGraphicsChange() = default;

QString LineWidthGraphicsChange::changeName() const
{
    return operationName("Line Width");
}

const ClassInfo* LineWidthGraphicsChange::changeDetailClass() const
{
    return &LineWidthChangeDetail::staticClassInfo();
}

bool LineWidthGraphicsChange::subsumeIdenticalChange(Change& newer)
{
    auto* width = dynamic_cast<LineWidthGraphicsChange*>(&newer);
    if (!width)
        return false;
    // A change from 1 to 2 that takes in one from 2 to 5 ends up holding 5.
    widthValue_ = width->widthValue_;
    return true;
}

} // namespace moldra
