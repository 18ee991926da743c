// "Resize": one graphic resized by a knob. The bounds before are taken when
// the change starts; the bounds after are taken when it is undone, so the
// change needs nothing from the resize loop but its start and end.
#pragma once

#include "canvas/graphics_change.h"

#include "platform/geometry.h"

namespace moldra {

class ResizeGraphicsChange : public GraphicsChange {
    MOLDRA_OBJECT(ResizeGraphicsChange)
public:
    ResizeGraphicsChange() = default;
    // initGraphicView:graphic:
    ResizeGraphicsChange(GraphicView* view, std::shared_ptr<Graphic> graphic);
    ~ResizeGraphicsChange() override;

    QString changeName() const override;
    // Records the graphic and its bounds; never disables itself while there
    // is a graphic.
    void saveBeforeChange() override;
    const ClassInfo* changeDetailClass() const override { return nullptr; }
    void undoDetails() override;
    void redoDetails() override;

    Graphic* graphic() const { return graphic_.get(); }
    Rect oldBounds() const { return oldBounds_; }
    Rect newBounds() const { return newBounds_; }

private:
    std::shared_ptr<Graphic> graphic_;
    Rect oldBounds_;
    Rect newBounds_;
};

} // namespace moldra
