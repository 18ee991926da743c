// "Delete": the selection taken off the page. Each graphic's place in the
// page list is remembered before the deletion; undo puts each back at its
// place (in the order of the selection, which is page order, so the list is
// rebuilt exactly) and selected again.
//
// While the change is done its `graphics` list is what keeps the deleted
// graphics alive.
#pragma once

#include "canvas/placed_graphics_change.h"

namespace moldra {

class DeleteGraphicsChange : public PlacedGraphicsChange {
    MOLDRA_OBJECT(DeleteGraphicsChange)
public:
    DeleteGraphicsChange() = default;
    // initGraphicView:
    explicit DeleteGraphicsChange(GraphicView* view) : PlacedGraphicsChange(view) { }
    ~DeleteGraphicsChange() override;

    QString changeName() const override;
    void undoDetails() override;
    void redoDetails() override;
};

} // namespace moldra
