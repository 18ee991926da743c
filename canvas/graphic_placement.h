// Where a graphic stands, as the records of its bounds keep it. An effect
// graphic is kept by its outline's rectangle and its scales: sizing it
// through its bounds scales the outline while the offsets of its shadow and
// copies stay as they are, so its old bounds sized back do not give the old
// outline. Putting the outline and scales back does, exactly. A line with
// effects is kept by its bounds, from which it takes its end points. A path
// stands where its points and its translation put it, which moves and sizes
// change and its outline's rectangle follows: both are kept as well.
#pragma once

#include "canvas/path_points.h"

#include "platform/geometry.h"

#include <optional>

namespace moldra {

class Graphic;

struct EffectOutline {
    Rect drawRect;
    float xscale = 1, yscale = 1;
    bool operator==(const EffectOutline&) const = default;
};

struct PathPlacement {
    PathPoints points;
    Point translation;
    bool operator==(const PathPlacement&) const = default;
};

struct GraphicPlacement {
    Rect bounds;
    std::optional<EffectOutline> outline; // effect graphics but lines
    std::optional<PathPlacement> path;    // paths
    bool operator==(const GraphicPlacement&) const = default;
};

std::optional<EffectOutline> effectOutlineOf(const Graphic& graphic);
GraphicPlacement placementOf(const Graphic& graphic);

// Gives an effect graphic the outline and scales back and lays it out for
// them, and a path its points, translation and bounds; false (nothing done)
// for a graphic that has no outline kept.
bool restoreEffectOutline(Graphic& graphic, const EffectOutline& outline);
bool restoreEffectOutline(Graphic& graphic, const GraphicPlacement& placement);

} // namespace moldra
