// "Align": the move of the selected graphics that the canvas's align
// makes. Each graphic's bounds (a group's as one graphic) are recorded when
// the change starts and put back on undo; redo puts back the bounds read at
// that undo.
#pragma once

#include "canvas/attribute_changes.h"

namespace moldra {

class AlignGraphicsChange
    : public AttributeGraphicsChange<BoundsAttribute, DimensionsChangeDetail, "Align"> {
    MOLDRA_OBJECT(AlignGraphicsChange)
public:
    using AttributeGraphicsChange::AttributeGraphicsChange;
};

} // namespace moldra
