// "Resize" of a line with effects: a knob moves one end point, which may
// turn the line over to the other diagonal and carry its start corner (and
// a curve's bulge) along. The step keeps the bounds, the diagonal, the start
// corner and the bulge before and after, so undo and redo put the line back
// exactly, arrow heads at the same ends.
#pragma once

#include "canvas/attribute_change.h"

#include "platform/geometry.h"

namespace moldra {

struct LineEnds {
    Rect bounds;
    bool downhill = false;
    int startCorner = 0;
    bool up = false;
    bool operator==(const LineEnds&) const = default;
};

struct LineEndsAttribute : AttributeTraits<LineEnds> {
    static constexpr bool membersOneByOne = false;
    static constexpr bool redoesStateAtUndo = true;
    static LineEnds read(const Graphic& graphic);
    static void write(Graphic& graphic, const LineEnds& ends);
};

class LineResizeDetail : public AttributeChangeDetail<LineEndsAttribute> {
    MOLDRA_OBJECT(LineResizeDetail)
};

class LineResizeChange : public AttributeGraphicsChange<LineEndsAttribute, LineResizeDetail, "Resize"> {
    MOLDRA_OBJECT(LineResizeChange)
public:
    using AttributeGraphicsChange::AttributeGraphicsChange;
};

} // namespace moldra
