// "Resize" of an effect graphic: a knob scales an effect graphic and moves
// its centre instead of changing its outline's rectangle, so the step keeps
// the outline's rectangle and both scales before and after. Undo and redo
// put them back exactly; sizing the extent back (as a plain resize does)
// would leave scales rounded off by the extent's whole points.
#pragma once

#include "canvas/graphic_placement.h"
#include "canvas/resize_graphics_change.h"

namespace moldra {

class MetaGraphic;

class EffectResizeChange : public ResizeGraphicsChange {
    MOLDRA_OBJECT(EffectResizeChange)
public:
    EffectResizeChange() = default;
    EffectResizeChange(GraphicView* view, std::shared_ptr<MetaGraphic> graphic);

    void saveBeforeChange() override;
    void undoDetails() override;
    void redoDetails() override;

private:
    std::shared_ptr<MetaGraphic> effectGraphic_;
    EffectOutline before_;
    std::optional<EffectOutline> after_;
};

} // namespace moldra
