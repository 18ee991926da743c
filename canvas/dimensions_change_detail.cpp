/*
 * Swaps one graphic's bounds between two stored rectangles, doing nothing when there is no
 * graphic.
 */
#include "canvas/dimensions_change_detail.h"

#include "graphics/graphic.h"

namespace moldra {

MOLDRA_DEFINE_CLASS(DimensionsChangeDetail, ChangeDetail, 0)

void DimensionsChangeDetail::recordDetail()
{
    if (graphic())
        oldBounds_ = graphic()->bounds();
}

void DimensionsChangeDetail::undoDetail()
{
    if (!graphic())
        return;
    // Must be read before the old bounds overwrite it; redo has no other source.
    newBounds_ = graphic()->bounds();
    graphic()->setBounds(oldBounds_);
}

void DimensionsChangeDetail::redoDetail()
{
    if (graphic())
        graphic()->setBounds(newBounds_);
}

} // namespace moldra
