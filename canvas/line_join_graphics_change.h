// "Line Join": the line join of the selected graphics (members of groups one
// by one). Graphics that already have it are not affected; a change that
// affects none records nothing.
#pragma once

#include "canvas/simple_graphics_change.h"

namespace moldra {

class LineJoinGraphicsChange : public SimpleGraphicsChange {
    MOLDRA_OBJECT(LineJoinGraphicsChange)
public:
    LineJoinGraphicsChange() = default;
    // initGraphicView:lineJoin:
    LineJoinGraphicsChange(GraphicView* view, int lineJoin) : SimpleGraphicsChange(view), joinValue_(lineJoin) { }
    ~LineJoinGraphicsChange() override;

    QString changeName() const override;
    const ClassInfo* changeDetailClass() const override;
    int lineJoin() const { return joinValue_; }

private:
    int joinValue_ = 0;
};

} // namespace moldra
