// "Unscale": the selected effect graphics back to scale 1, as one undo
// step. Each detail keeps its graphic's outline rectangle, bounds and both
// scales; undo puts them back exactly and redo puts back what undo found.
// Only effect graphics whose scale is not 1 are affected.
#pragma once

#include "canvas/attribute_change.h"

#include "platform/geometry.h"

namespace moldra {

struct EffectPlacement {
    Rect drawRect;
    Rect bounds;
    float xscale = 1, yscale = 1;
    bool operator==(const EffectPlacement&) const = default;
};

struct EffectPlacementAttribute : AttributeTraits<EffectPlacement> {
    static constexpr bool redoesStateAtUndo = true;
    static EffectPlacement read(const Graphic& graphic);
    static void write(Graphic& graphic, const EffectPlacement& placement);
};

class UnscaleDetail : public AttributeChangeDetail<EffectPlacementAttribute> {
    MOLDRA_OBJECT(UnscaleDetail)
public:
    // Only a scaled effect graphic changes.
    bool personalChangeExpected() const override;
};

class UnscaleChange : public AttributeGraphicsChange<EffectPlacementAttribute, UnscaleDetail, "Unscale"> {
    MOLDRA_OBJECT(UnscaleChange)
public:
    using AttributeGraphicsChange::AttributeGraphicsChange;
};

} // namespace moldra
