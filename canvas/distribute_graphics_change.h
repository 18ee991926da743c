// "Distribute": the move of the selected graphics that the canvas's
// distribute makes. Each graphic's bounds (a group's as one graphic) are
// recorded when the change starts and put back on undo; redo puts back the
// bounds read at that undo.
#pragma once

#include "canvas/attribute_changes.h"

namespace moldra {

class DistributeGraphicsChange
    : public AttributeGraphicsChange<BoundsAttribute, DimensionsChangeDetail, "Distribute"> {
    MOLDRA_OBJECT(DistributeGraphicsChange)
public:
    using AttributeGraphicsChange::AttributeGraphicsChange;
};

} // namespace moldra
