/*
 * Shifts one graphic by a vector read from the owning MoveGraphicsChange at the moment of undo or
 * redo. No position is stored here, so moves merged into the change take effect without updating
 * the detail.
 */
#include "canvas/move_change_detail.h"

#include "canvas/move_graphics_change.h"

#include "graphics/graphic.h"

namespace moldra {

MOLDRA_DEFINE_CLASS(MoveChangeDetail, ChangeDetail, 0)

void MoveChangeDetail::undoDetail()
{
    auto* move = dynamic_cast<MoveGraphicsChange*>(change());
    if (move && graphic()) {
        const Point vector = move->undoVector();
        graphic()->moveBy(&vector);
    }
}

void MoveChangeDetail::redoDetail()
{
    auto* move = dynamic_cast<MoveGraphicsChange*>(change());
    if (move && graphic()) {
        const Point vector = move->redoVector();
        graphic()->moveBy(&vector);
    }
}

} // namespace moldra
