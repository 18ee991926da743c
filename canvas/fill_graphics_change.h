// "Fill": the fill mode of the selected graphics (members of groups one by
// one). Made without a mode (-1) it expects every graphic to change, for
// edits that set the fill in their own way; the mode each graphic had after
// the edit is read when the change is undone.
//
// A following fill change over the same selection merges into this one;
// this change keeps its own mode (its redo uses the modes read at undo).
#pragma once

#include "canvas/simple_graphics_change.h"

namespace moldra {

class FillGraphicsChange : public SimpleGraphicsChange {
    MOLDRA_OBJECT(FillGraphicsChange)
public:
    FillGraphicsChange() = default;
    // initGraphicView: (no mode, -1)
    explicit FillGraphicsChange(GraphicView* view) : SimpleGraphicsChange(view) { }
    // initGraphicView:fill:
    FillGraphicsChange(GraphicView* view, int fill) : SimpleGraphicsChange(view), fill_(fill) { }
    ~FillGraphicsChange() override;

    QString changeName() const override;
    const ClassInfo* changeDetailClass() const override;
    bool subsumeIdenticalChange(Change& newer) override;
    int fill() const { return fill_; }

private:
    int fill_ = -1;
};

} // namespace moldra
