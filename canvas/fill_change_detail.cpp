/*
 * Saves one graphic's fill mode and exchanges it on undo and redo; recordIt() must run before
 * undoIt(), and undoIt() before redoIt().
 */
#include "canvas/fill_change_detail.h"

#include "canvas/fill_graphics_change.h"

#include "graphics/graphic.h"

namespace moldra {

MOLDRA_DEFINE_CLASS(FillChangeDetail, ChangeDetail, 0)

void FillChangeDetail::recordIt()
{
    oldFillMode_ = graphic()->fill();
}

void FillChangeDetail::undoIt()
{
    // Read before setFill() replaces it; redoIt() has no other source.
    newFillMode_ = graphic()->fill();
    graphic()->setFill(oldFillMode_);
}

void FillChangeDetail::redoIt()
{
    graphic()->setFill(newFillMode_);
}

bool FillChangeDetail::personalChangeExpected() const
{
    const auto* change = dynamic_cast<const FillGraphicsChange*>(this->change());
    return change && graphic()->fill() != change->fill();
}

} // namespace moldra
