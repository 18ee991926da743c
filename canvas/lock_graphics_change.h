// "Lock": the selection locked and deselected. Undo unlocks the recorded
// graphics and selects them again; redo locks and deselects them again.
// The page's has-locked flag follows both.
#pragma once

#include "canvas/graphics_change.h"

namespace moldra {

class LockGraphicsChange : public GraphicsChange {
    MOLDRA_OBJECT(LockGraphicsChange)
public:
    LockGraphicsChange() = default;
    explicit LockGraphicsChange(GraphicView* view) : GraphicsChange(view) { }
    ~LockGraphicsChange() override;

    QString changeName() const override;
    const ClassInfo* changeDetailClass() const override { return nullptr; }
    void undoDetails() override;
    void redoDetails() override;
};

} // namespace moldra
