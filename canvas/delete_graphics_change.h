// "Delete": the selection taken off the page. Each graphic's place in the
// page list is remembered before the deletion; undo puts each back at its
// place (in the order of the selection, which is page order, so the list is
// rebuilt exactly) and selected again.
//
// While the change is done its `graphics` list is what keeps the deleted
// graphics alive.
#pragma once

#include "canvas/graphics_change.h"

namespace moldra {

class DeleteGraphicsChange : public GraphicsChange {
    MOLDRA_OBJECT(DeleteGraphicsChange)
public:
    DeleteGraphicsChange() = default;
    // initGraphicView:
    explicit DeleteGraphicsChange(GraphicView* view) : GraphicsChange(view) { }
    ~DeleteGraphicsChange() override;

    QString changeName() const override;
    // GraphicsChange's start, then every detail remembers its graphic's
    // index in the page list.
    void saveBeforeChange() override;
    void undoDetails() override;
    void redoDetails() override;
    const ClassInfo* changeDetailClass() const override;
};

} // namespace moldra
