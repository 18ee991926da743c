// "Radius": an edit of the corner radius of the selected rounded boxes. Each
// graphic's radius in points and whether it is shown relative to the box
// are recorded together, so one undo puts both back; redo puts back what
// each graphic had at that undo.
#pragma once

#include "canvas/attribute_change.h"

namespace moldra {

struct CornerRadius {
    float radius = 0;
    bool relative = false;
    bool operator==(const CornerRadius&) const = default;
};

struct CornerRadiusAttribute : AttributeTraits<CornerRadius> {
    static constexpr bool redoesStateAtUndo = true;
    static CornerRadius read(const Graphic& graphic);
    static void write(Graphic& graphic, const CornerRadius& state);
};

class RadiusChangeDetail : public AttributeChangeDetail<CornerRadiusAttribute> {
    MOLDRA_OBJECT(RadiusChangeDetail)
};

class RadiusGraphicsChange : public AttributeGraphicsChange<CornerRadiusAttribute, RadiusChangeDetail, "Radius"> {
    MOLDRA_OBJECT(RadiusGraphicsChange)
public:
    using AttributeGraphicsChange::AttributeGraphicsChange;
};

} // namespace moldra
