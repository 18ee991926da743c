// "Arrows": the arrow mode of the selected graphics (members of groups one
// by one). Graphics that already have the mode are not affected; a change
// that affects none records nothing.
#pragma once

#include "canvas/simple_graphics_change.h"

namespace moldra {

class ArrowGraphicsChange : public SimpleGraphicsChange {
    MOLDRA_OBJECT(ArrowGraphicsChange)
public:
    ArrowGraphicsChange() = default;
    // initGraphicView:lineArrow:
    ArrowGraphicsChange(GraphicView* view, int lineArrow) : SimpleGraphicsChange(view), arrowValue_(lineArrow) { }
    ~ArrowGraphicsChange() override;

    QString changeName() const override;
    const ClassInfo* changeDetailClass() const override;
    int lineArrow() const { return arrowValue_; }

private:
    int arrowValue_ = 0;
};

} // namespace moldra
