// Where a graphic stands, as the records of its bounds keep it. An effect
// graphic is kept by its outline's rectangle and its scales: sizing it
// through its bounds scales the outline while the offsets of its shadow and
// copies stay as they are, so its old bounds sized back do not give the old
// outline. Putting the outline and scales back does, exactly. A line with
// effects is kept by its bounds, from which it takes its end points.
#pragma once

#include "platform/geometry.h"

#include <optional>

namespace moldra {

class Graphic;

struct EffectOutline {
    Rect drawRect;
    float xscale = 1, yscale = 1;
    bool operator==(const EffectOutline&) const = default;
};

struct GraphicPlacement {
    Rect bounds;
    std::optional<EffectOutline> outline; // effect graphics but lines
    bool operator==(const GraphicPlacement&) const = default;
};

std::optional<EffectOutline> effectOutlineOf(const Graphic& graphic);
GraphicPlacement placementOf(const Graphic& graphic);

// Gives an effect graphic the outline and scales back and lays it out for
// them; false (nothing done) for a graphic that has no outline kept.
bool restoreEffectOutline(Graphic& graphic, const EffectOutline& outline);
bool restoreEffectOutline(Graphic& graphic, const GraphicPlacement& placement);

} // namespace moldra
