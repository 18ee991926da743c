// "Move": the selection moved by a vector (a drag, an arrow-key nudge, the
// nudge inspector). Undo moves each graphic back by the negated vector.
//
// Moves of one unchanged selection in a row are one undo step whose vector
// is their sum; a move after the selection changed, or after any other
// recorded change, starts a new step.
#pragma once

#include "canvas/simple_graphics_change.h"

#include "platform/geometry.h"

namespace moldra {

class MoveGraphicsChange : public SimpleGraphicsChange {
    MOLDRA_OBJECT(MoveGraphicsChange)
public:
    MoveGraphicsChange() = default;
    // initGraphicView:vector:
    MoveGraphicsChange(GraphicView* view, Point vector);
    ~MoveGraphicsChange() override;

    QString changeName() const override;
    const ClassInfo* changeDetailClass() const override;
    Point undoVector() const { return undoVector_; }
    Point redoVector() const { return redoVector_; }
    // Adds the newer move's vectors to this one's.
    bool subsumeIdenticalChange(Change& newer) override;

private:
    Point undoVector_;
    Point redoVector_;
};

} // namespace moldra
