// The undo record of one click on a size arrow of the nudge inspector
// ("Resize"): every selected graphic grew by one step in width and height
// (changeSizeBy). Undo takes the step away from each graphic recorded,
// redo adds it again. It keeps no detail: the step says it all.
#pragma once

#include "canvas/graphics_change.h"

#include "platform/geometry.h"

namespace moldra {

class SizeByGraphicsChange : public GraphicsChange {
    MOLDRA_OBJECT(SizeByGraphicsChange)
public:
    SizeByGraphicsChange() = default;
    // initGraphicView:vector: the selection grows by `step`.
    SizeByGraphicsChange(GraphicView* view, Size step);
    ~SizeByGraphicsChange() override;

    Size sizeBy() const { return sizeBy_; }

    QString changeName() const override;
    const ClassInfo* changeDetailClass() const override { return nullptr; }
    void undoDetails() override;
    void redoDetails() override;

private:
    Size sizeBy_;
};

} // namespace moldra
