// "Resize" of an effect graphic: a knob scales an effect graphic and moves
// its centre instead of changing its outline's rectangle, so the step keeps
// the outline's rectangle and both scales before and after. Undo and redo
// put them back exactly; sizing the extent back (as a plain resize does)
// would leave scales rounded off by the extent's whole points.
#pragma once

#include "canvas/resize_graphics_change.h"

#include "platform/geometry.h"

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
    struct Placement {
        Rect drawRect;
        float xscale = 1;
        float yscale = 1;
    };
    Placement placementNow() const;
    void place(const Placement& placement);

    std::shared_ptr<MetaGraphic> effectGraphic_;
    Placement before_;
    std::optional<Placement> after_;
};

} // namespace moldra
