/*
 * Records one hot point of a path and puts it back by index. saveBeforeChange captures the index
 * and old position, endChange disables the record if nothing moved, and undoDetails reads the new
 * position off the path just before restoring the old one, so redo has an effect only after an
 * undo. MoveBezierPoints follows the same sequence with four more floats for the point.
 */
#include "canvas/move_point_change.h"

#include "canvas/change_support.h"

#include "effects/mbezier.h"

namespace moldra {

MOLDRA_DEFINE_CLASS(MovePointChange, GraphicsChange, 0)
MOLDRA_DEFINE_CLASS(MoveBezierPoints, MovePointChange, 0)

MovePointChange::MovePointChange(GraphicView* view, std::shared_ptr<MPoly> path)
    : GraphicsChange(view, path)
    , path_(std::move(path))
{
}

QString MovePointChange::changeName() const
{
    return operationName("Move Point");
}

void MovePointChange::saveBeforeChange()
{
    // Emptied first so that path_ ends up listed exactly once.
    graphics_.clear();
    if (!path_) {
        disable();
        return;
    }
    graphics_.push_back(path_);
    path_->getHotPointAndIndex(&oldPoint_, &index_);
    // A negative index means there is no hot point to record; endChange and the undo and redo
    // methods test for it again before using it.
    if (index_ < 0)
        disable();
}

bool MovePointChange::moved() const
{
    // Starting from the old point makes a lookup that writes nothing count as not moved.
    Point now = oldPoint_;
    path_->getHotPointOfIndex(&now, index_);
    return now != oldPoint_;
}

bool MovePointChange::endChange()
{
    // moved() uses path_ unchecked, so the tests before it must stay first. Disabling precedes the
    // base call, which then finds the change already disabled.
    if (path_ && index_ >= 0 && !moved())
        disable();
    return GraphicsChange::endChange();
}

void MovePointChange::undoDetails()
{
    if (!path_ || index_ < 0)
        return;
    // Must be read before movePointIndex overwrites it.
    path_->getHotPointOfIndex(&newPoint_, index_);
    recordedNew_ = true;
    path_->movePointIndex(oldPoint_, index_);
}

void MovePointChange::redoDetails()
{
    if (path_ && index_ >= 0 && recordedNew_)
        path_->movePointIndex(newPoint_, index_);
}

MoveBezierPoints::MoveBezierPoints(GraphicView* view, std::shared_ptr<MBezier> path)
    : MovePointChange(view, std::move(path))
{
}

MBezier* MoveBezierPoints::bezier() const
{
    return dynamic_cast<MBezier*>(path_.get());
}

void MoveBezierPoints::saveBeforeChange()
{
    MovePointChange::saveBeforeChange();
    MBezier* b = bezier();
    if (disabled() || !b)
        return;
    // The anchor and both handles, whichever was dragged: each is put back
    // exactly, not moved back by a difference.
    handleMoved_ = b->handleMoved();
    b->getHotPointsOfIndex(&oldPoints_, index_);
}

bool MoveBezierPoints::moved() const
{
    std::array<float, 4> now = oldPoints_;
    bezier()->getHotPointsOfIndex(&now, index_);
    // A difference in either the four floats or the hot point keeps the record.
    return now != oldPoints_ || MovePointChange::moved();
}

void MoveBezierPoints::undoDetails()
{
    MBezier* b = bezier();
    if (!b || index_ < 0)
        return;
    b->getHotPointOfIndex(&newPoint_, index_);
    b->getHotPointsOfIndex(&newPoints_, index_);
    recordedNew_ = true;
    b->movePointIndex(oldPoint_, index_);
    // Moving an anchor carries its handles along, so the stored floats are written last and settle
    // the final positions.
    b->movePointsIndex(oldPoints_, index_);
}

void MoveBezierPoints::redoDetails()
{
    MBezier* b = bezier();
    if (!b || index_ < 0 || !recordedNew_)
        return;
    b->movePointIndex(newPoint_, index_);
    b->movePointsIndex(newPoints_, index_);
}

} // namespace moldra
