// The undo record of the scale buttons of the scale and rotation inspector
// ("Scale By"): each selected graphic (a group as one graphic) keeps its
// scales, rotation, flips and bounds, since scaling changes the bounds of
// some graphics and the scale factors of others. Undo and redo put back
// what the graphic had before the edit and after it.
#pragma once

#include "canvas/attribute_changes.h"

namespace moldra {

class ScaleByGraphicsChange
    : public AttributeGraphicsChange<ScaleAndRotationAttribute, Reset100Detail, "Scale By"> {
    MOLDRA_OBJECT(ScaleByGraphicsChange)
public:
    using AttributeGraphicsChange::AttributeGraphicsChange;
};

} // namespace moldra
