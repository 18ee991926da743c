// "Paste": the graphics a paste put on the page. They are given when the
// change is made (the ones the page accepted, in the pasted list's order);
// the paste then puts them in front and selected. Undo takes exactly them
// off the page; redo puts them back in front, selected, in the same order.
// Nothing is recorded of the selection before: the paste emptied it.
//
// While undone, the change is what keeps the pasted graphics alive.
#pragma once

#include "canvas/graphics_change.h"

namespace moldra {

class PasteGraphicsChange : public GraphicsChange {
    MOLDRA_OBJECT(PasteGraphicsChange)
public:
    PasteGraphicsChange() = default;
    // initGraphicView:graphics:
    PasteGraphicsChange(GraphicView* view, const GraphicList& graphics);

    QString changeName() const override;
    // Keeps the given graphics; never disables itself.
    void saveBeforeChange() override;
    const ClassInfo* changeDetailClass() const override { return nullptr; }
    void undoDetails() override;
    void redoDetails() override;
};

} // namespace moldra
