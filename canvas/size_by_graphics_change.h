// The undo record of one click on a size arrow of the nudge inspector
// ("Resize"): every selected graphic (a group as one graphic) grew by one
// step in width and height (changeSizeBy). Each detail keeps its graphic's
// place as it was (see graphic_placement.h): sizing an effect graphic back
// by the step would not give its old outline and scales back.
#pragma once

#include "canvas/size_to_graphics_change.h"

#include "platform/geometry.h"

namespace moldra {

class SizeByChangeDetail : public AttributeChangeDetail<SizeAndOriginAttribute> {
    MOLDRA_OBJECT(SizeByChangeDetail)
};

class SizeByGraphicsChange
    : public AttributeGraphicsChange<SizeAndOriginAttribute, SizeByChangeDetail, "Resize"> {
    MOLDRA_OBJECT(SizeByGraphicsChange)
public:
    using AttributeGraphicsChange::AttributeGraphicsChange;
    // initGraphicView:vector: the selection grows by `step`.
    SizeByGraphicsChange(GraphicView* view, Size step) : AttributeGraphicsChange(view), sizeBy_(step) { }

    Size sizeBy() const { return sizeBy_; }

private:
    Size sizeBy_;
};

} // namespace moldra
