// "Line Color": the line colour of the selected graphics (members of groups
// one by one), which also turns their outline on. Graphics that already
// draw their outline in that colour are not affected; a change that affects
// none records nothing.
//
// Colour changes over the same selection in a row are one undo step: this
// change takes the newer colour, its details keep the colours and outline
// states from before the first change.
#pragma once

#include "canvas/simple_graphics_change.h"

#include "platform/color.h"

namespace moldra {

class LineColorGraphicsChange : public SimpleGraphicsChange {
    MOLDRA_OBJECT(LineColorGraphicsChange)
public:
    LineColorGraphicsChange() = default;
    // initGraphicView:color:
    LineColorGraphicsChange(GraphicView* view, const Color& color) : SimpleGraphicsChange(view), color_(color) { }
    ~LineColorGraphicsChange() override;

    QString changeName() const override;
    const ClassInfo* changeDetailClass() const override;
    const Color& lineColor() const { return color_; }
    bool subsumeIdenticalChange(Change& newer) override;

private:
    Color color_;
};

} // namespace moldra
