// "Line Cap": the line cap of the selected graphics (members of groups one
// by one). Graphics that already have it are not affected; a change that
// affects none records nothing.
#pragma once

#include "canvas/simple_graphics_change.h"

namespace moldra {

class LineCapGraphicsChange : public SimpleGraphicsChange {
    MOLDRA_OBJECT(LineCapGraphicsChange)
public:
    LineCapGraphicsChange() = default;
    // initGraphicView:lineCap:
    LineCapGraphicsChange(GraphicView* view, int lineCap) : SimpleGraphicsChange(view), capValue_(lineCap) { }
    ~LineCapGraphicsChange() override;

    QString changeName() const override;
    const ClassInfo* changeDetailClass() const override;
    int lineCap() const { return capValue_; }

private:
    int capValue_ = 0;
};

} // namespace moldra
