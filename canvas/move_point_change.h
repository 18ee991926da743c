// "Move Point": the undo record of a knob drag on a point path. It keeps the
// dragged point before the drag and, from the first undo on, after it; for
// a Bézier path it keeps the anchor (which carries its handles) or, when a
// handle was dragged, both handles of the anchor (the opposite one turns
// with the dragged one). A click on a knob that moves nothing records
// nothing, so picking points does not push edits off the undo list.
#pragma once

#include "canvas/graphics_change.h"

#include "platform/geometry.h"

#include <array>

namespace moldra {

class MPoly;
class MBezier;

class MovePointChange : public GraphicsChange {
    MOLDRA_OBJECT(MovePointChange)
public:
    MovePointChange() = default;
    // initGraphicView:graphic:
    MovePointChange(GraphicView* view, std::shared_ptr<MPoly> path);

    QString changeName() const override;
    // No details: the path alone, its hot point and that point's index.
    const ClassInfo* changeDetailClass() const override { return nullptr; }
    void saveBeforeChange() override;
    // Disabled first when the point stands where it stood.
    bool endChange() override;
    void undoDetails() override;
    void redoDetails() override;

protected:
    // Whether the recorded point (or points) changed.
    virtual bool moved() const;

    std::shared_ptr<MPoly> path_;
    Point newPoint_;
    Point oldPoint_;
    int index_ = -1;
    bool recordedNew_ = false;
};

class MoveBezierPoints : public MovePointChange {
    MOLDRA_OBJECT(MoveBezierPoints)
public:
    MoveBezierPoints() = default;
    MoveBezierPoints(GraphicView* view, std::shared_ptr<MBezier> path);

    void saveBeforeChange() override;
    void undoDetails() override;
    void redoDetails() override;

protected:
    bool moved() const override;

private:
    MBezier* bezier() const;

    std::array<float, 4> newPoints_ {};
    std::array<float, 4> oldPoints_ {};
    bool handleMoved_ = false;
};

} // namespace moldra
