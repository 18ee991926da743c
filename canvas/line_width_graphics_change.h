// "Line Width": the line width of the selected graphics (members of groups
// one by one). Graphics that already have the width are not affected; a
// change that affects none records nothing.
//
// Width changes over the same selection in a row are one undo step: this
// change takes the newer width, its details keep the widths from before the
// first change, so one undo goes back there and one redo sets the latest.
#pragma once

#include "canvas/simple_graphics_change.h"

namespace moldra {

class LineWidthGraphicsChange : public SimpleGraphicsChange {
    MOLDRA_OBJECT(LineWidthGraphicsChange)
public:
    LineWidthGraphicsChange() = default;
    // initGraphicView:lineWidth:
    LineWidthGraphicsChange(GraphicView* view, float lineWidth) : SimpleGraphicsChange(view), widthValue_(lineWidth) { }
    ~LineWidthGraphicsChange() override;

    QString changeName() const override;
    const ClassInfo* changeDetailClass() const override;
    float lineWidth() const { return widthValue_; }
    bool subsumeIdenticalChange(Change& newer) override;

private:
    float widthValue_ = 0;
};

} // namespace moldra
