// ClipGroup ("Mask Group"): a group whose first component is a mask. The
// other components are drawn clipped to the mask's outline, in its own
// placement; the mask itself is never drawn, but with the group's outline
// on (isFramed) it strokes its outline in the group's line colour, clipped
// to its inside. A group of paths as the mask adds all their outlines and
// strokes nothing.
#pragma once

#include "graphics/group.h"

namespace moldra {

class ClipGroup : public Group {
    MOLDRA_OBJECT(ClipGroup)
public:
    using Group::draw;

    // Group::init, then no outline.
    Graphic* init() override;
    // "Mask Group", from the string table "kestrinLib".
    QString title() const override;
    // Graphic's switch, then the picture is dropped.
    void changeUseOutline(bool use) override;
    // The clip of component 0, the others from the last to index 1, then
    // the mask's outline when framed.
    void drawCore() override;
    // What the mask covers: nothing of the others shows outside it.
    Rect drawingExtent() const override;
};

} // namespace moldra
