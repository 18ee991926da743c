// The undo record of sizing the selection with the size fields of the nudge
// inspector ("Resize"): every selected graphic (a group as one graphic)
// takes one size, its origin staying where it is. Undo gives each its size
// and origin back; redo gives it the bounds it had before that undo, which
// are the size typed at the same origin.
#pragma once

#include "canvas/attribute_change.h"
#include "canvas/graphic_placement.h"

#include "platform/geometry.h"

namespace moldra {

class Graphic;

// Size and origin: undo puts both back (a graphic may keep a corner other
// than its origin in place while it is sized); an effect graphic gets its
// outline and scales back (see graphic_placement.h).
struct SizeAndOriginAttribute : AttributeTraits<GraphicPlacement> {
    static constexpr bool membersOneByOne = false;
    static constexpr bool redoesStateAtUndo = true;
    static GraphicPlacement read(const Graphic& graphic);
    static void write(Graphic& graphic, const GraphicPlacement& placement);
};

class SizeToChangeDetail : public AttributeChangeDetail<SizeAndOriginAttribute> {
    MOLDRA_OBJECT(SizeToChangeDetail)
};

class SizeToGraphicsChange
    : public AttributeGraphicsChange<SizeAndOriginAttribute, SizeToChangeDetail, "Resize"> {
    MOLDRA_OBJECT(SizeToGraphicsChange)
public:
    using AttributeGraphicsChange::AttributeGraphicsChange;
    // initGraphicView:size: the selection is sized to `size`.
    SizeToGraphicsChange(GraphicView* view, Size size) : AttributeGraphicsChange(view), size_(size) { }

    Size size() const { return size_; }

private:
    Size size_;
};

} // namespace moldra
