// The undo record of placing the selection with the position fields of the
// nudge inspector ("Move"): every selected graphic (a group as one graphic)
// has its upper-left corner put at one point. Undo puts each back where it
// was; redo puts it at the point again. Graphics whose corner is at the
// point already are not affected; a change that affects none is not kept.
#pragma once

#include "canvas/attribute_change.h"

#include "platform/geometry.h"

namespace moldra {

class Graphic;

// A graphic's upper-left corner in page coordinates (y up).
struct UpperLeftCornerAttribute : AttributeTraits<Point> {
    static constexpr bool membersOneByOne = false;
    static Point read(const Graphic& graphic);
    static void write(Graphic& graphic, Point corner);
};

class MoveToChangeDetail : public AttributeChangeDetail<UpperLeftCornerAttribute> {
    MOLDRA_OBJECT(MoveToChangeDetail)
};

class MoveToGraphicsChange
    : public AttributeGraphicsChange<UpperLeftCornerAttribute, MoveToChangeDetail, "Move"> {
    MOLDRA_OBJECT(MoveToGraphicsChange)
public:
    using AttributeGraphicsChange::AttributeGraphicsChange;
    // initGraphicView:vector: the selection's corners go to `corner`.
    MoveToGraphicsChange(GraphicView* view, Point corner) : AttributeGraphicsChange(view, corner) { }

    Point origin() const { return value().value_or(Point()); }
};

} // namespace moldra
