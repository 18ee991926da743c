// "Align to Grid" and "Size to Grid": the selected graphics snapped to the
// page's grid, their places or their places and sizes. As with "Align",
// each graphic's bounds (a group's as one graphic) are recorded when the
// change starts and put back on undo; redo puts back the bounds read at
// that undo.
#pragma once

#include "canvas/attribute_changes.h"

namespace moldra {

class AlignToGridGraphicsChange
    : public AttributeGraphicsChange<BoundsAttribute, DimensionsChangeDetail, "Align to Grid"> {
    MOLDRA_OBJECT(AlignToGridGraphicsChange)
public:
    using AttributeGraphicsChange::AttributeGraphicsChange;
};

class SizeToGridGraphicsChange
    : public AttributeGraphicsChange<BoundsAttribute, DimensionsChangeDetail, "Size to Grid"> {
    MOLDRA_OBJECT(SizeToGridGraphicsChange)
public:
    using AttributeGraphicsChange::AttributeGraphicsChange;
};

} // namespace moldra
