// "Unlock": every locked graphic of the page unlocked, and every layer.
// The change records the graphics that are locked when it starts (in page
// order, each with whether it draws its minimum while locked) and the
// layers that are locked; undo locks exactly those again, graphics and
// layers, unselected; redo unlocks them. A page with nothing locked records
// nothing.
#pragma once

#include "canvas/graphics_change.h"

#include <memory>
#include <vector>

namespace moldra {

class Layer;

class UnlockGraphicsChange : public GraphicsChange {
    MOLDRA_OBJECT(UnlockGraphicsChange)
public:
    UnlockGraphicsChange() = default;
    explicit UnlockGraphicsChange(GraphicView* view) : GraphicsChange(view) { }
    ~UnlockGraphicsChange() override;

    QString changeName() const override;
    void saveBeforeChange() override;
    const ClassInfo* changeDetailClass() const override { return nullptr; }
    void undoDetails() override;
    void redoDetails() override;

private:
    std::vector<bool> drawsMinimum_;
    std::vector<std::shared_ptr<Layer>> layers_;
};

} // namespace moldra
