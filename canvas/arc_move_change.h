// "Change Arc": an arc's angles, radius and square, kept before a knob drag
// or an edit of the arc inspector and read again at the first undo, so undo
// and redo put back exactly what each side had. Made for one arc (a knob
// drag: a click that moves nothing records nothing) or for every arc of the
// selection (the inspector's radius).
#pragma once

#include "canvas/attribute_change.h"

#include "platform/geometry.h"

namespace moldra {

struct ArcGeometry {
    float startAngle = 0;
    float endAngle = 0;
    float radius = 0;
    Rect bounds;
    bool operator==(const ArcGeometry&) const = default;
};

struct ArcGeometryAttribute : AttributeTraits<ArcGeometry> {
    static constexpr bool membersOneByOne = false;
    static constexpr bool redoesStateAtUndo = true;
    static ArcGeometry read(const Graphic& graphic);
    static void write(Graphic& graphic, const ArcGeometry& geometry);
};

class ArcMoveDetail : public AttributeChangeDetail<ArcGeometryAttribute> {
    MOLDRA_OBJECT(ArcMoveDetail)
};

class ArcMoveChange : public AttributeGraphicsChange<ArcGeometryAttribute, ArcMoveDetail, "Change Arc"> {
    MOLDRA_OBJECT(ArcMoveChange)
public:
    using AttributeGraphicsChange::AttributeGraphicsChange;
    // Disabled first when no arc changed.
    bool endChange() override;
};

// True when some detail's graphic no longer has the state it recorded.
template <class Attribute, class Detail>
bool someRecordedStateChanged(const GraphicsChange& change)
{
    for (const auto& detail : change.changeDetails()) {
        const auto* d = dynamic_cast<const Detail*>(detail.get());
        if (d && d->graphic() && !(Attribute::read(*d->graphic()) == d->oldState()))
            return true;
    }
    return false;
}

} // namespace moldra
