// The undo record of the natural aspect ratio button of the scale and
// rotation inspector ("Aspect Ratio"): each selected graphic (a group as
// one graphic) keeps its scales, rotation, flips and bounds, since going
// back to the natural aspect ratio resizes some graphics and rescales
// others. Undo and redo put back what the graphic had before the edit and
// after it.
#pragma once

#include "canvas/attribute_changes.h"

namespace moldra {

class NaturalAspectGraphicsChange
    : public AttributeGraphicsChange<ScaleAndRotationAttribute, Reset100Detail, "Aspect Ratio"> {
    MOLDRA_OBJECT(NaturalAspectGraphicsChange)
public:
    using AttributeGraphicsChange::AttributeGraphicsChange;
};

} // namespace moldra
