/*
 * Holds a move as two opposite vectors that its details read. The constructor negates the vector
 * once and merging adds both pairs, which keeps each the negative of the other.
 */
#include "canvas/move_graphics_change.h"

#include "canvas/change_support.h"
#include "canvas/move_change_detail.h"

namespace moldra {

MOLDRA_DEFINE_CLASS(MoveGraphicsChange, SimpleGraphicsChange, 0)

MoveGraphicsChange::MoveGraphicsChange(GraphicView* view, Point vector)
    : SimpleGraphicsChange(view), undoVector_(-vector.x, -vector.y), redoVector_(vector)
{
}

MoveGraphicsChange::~MoveGraphicsChange() = default;

QString MoveGraphicsChange::changeName() const
{
    return operationName("Move");
}

const ClassInfo* MoveGraphicsChange::changeDetailClass() const
{
    return &MoveChangeDetail::staticClassInfo();
}

bool MoveGraphicsChange::subsumeIdenticalChange(Change& newer)
{
    auto* move = dynamic_cast<MoveGraphicsChange*>(&newer);
    if (!move)
        return false;
    // A move by (3, 0) that takes in one by (2, -1) ends with redo (5, -1) and undo (-5, 1).
    undoVector_.x += move->undoVector_.x;
    undoVector_.y += move->undoVector_.y;
    redoVector_.x += move->redoVector_.x;
    redoVector_.y += move->redoVector_.y;
    return true;
}

} // namespace moldra
