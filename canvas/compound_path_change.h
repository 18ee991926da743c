// "Move Point" on a compound path: a knob drag moves a point of one member
// and the joined end of its neighbour, so the record keeps every member's
// points and the path's bounds, before the drag and at the first undo. A
// click on a knob that moves nothing records nothing.
#pragma once

#include "canvas/arc_move_change.h"
#include "canvas/attribute_change.h"

#include <cstdint>
#include <vector>

namespace moldra {

struct CompoundPathPoints {
    struct Member {
        int length = -1;
        std::vector<float> points;
        std::vector<std::uint8_t> ops;
        bool operator==(const Member&) const = default;
    };
    Rect bounds;
    std::vector<Member> members;
    bool operator==(const CompoundPathPoints&) const = default;
};

struct CompoundPathPointsAttribute : AttributeTraits<CompoundPathPoints> {
    static constexpr bool membersOneByOne = false;
    static constexpr bool redoesStateAtUndo = true;
    static CompoundPathPoints read(const Graphic& graphic);
    static void write(Graphic& graphic, const CompoundPathPoints& state);
};

class CompoundPathDetail : public AttributeChangeDetail<CompoundPathPointsAttribute> {
    MOLDRA_OBJECT(CompoundPathDetail)
};

class CompoundPathChange
    : public AttributeGraphicsChange<CompoundPathPointsAttribute, CompoundPathDetail, "Move Point"> {
    MOLDRA_OBJECT(CompoundPathChange)
public:
    using AttributeGraphicsChange::AttributeGraphicsChange;
    bool endChange() override;
};

} // namespace moldra
