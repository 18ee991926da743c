/*
 * Names the undo step and picks Reset100Detail as its detail class, which does the reading and
 * restoring for a graphic.
 */
#include "canvas/reset100_change.h"

#include "canvas/change_support.h"
#include "canvas/reset100_detail.h"

namespace moldra {

MOLDRA_DEFINE_CLASS(Reset100Change, SimpleGraphicsChange, 0)

Reset100Change::~Reset100Change() = default;

QString Reset100Change::changeName() const
{
    return operationName("Reset All");
}

const ClassInfo* Reset100Change::changeDetailClass() const
{
    return &Reset100Detail::staticClassInfo();
}

} // namespace moldra
