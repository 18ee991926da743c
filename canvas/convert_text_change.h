// "Convert Text": the selected Super Text graphics become paragraph texts
// and the paragraph texts Super Text, as one undo step. The converted
// graphics leave the page as a deletion of them does, each with its place
// in the page list kept; the graphics made in their stead are added in
// front and selected. So undo puts back the originals as they were (every
// run, colour, alignment and link of a paragraph text included) and redo
// puts back the same converted graphics.
#pragma once

#include "canvas/delete_graphics_change.h"

namespace moldra {

class ConvertTextGraphicsChange : public DeleteGraphicsChange {
    MOLDRA_OBJECT(ConvertTextGraphicsChange)
public:
    ConvertTextGraphicsChange() = default;
    // The change for `converted` (in page order), which `made` replace.
    ConvertTextGraphicsChange(GraphicView* view, const GraphicList& converted, const GraphicList& made);

    QString changeName() const override;
    // The made graphics leave; the converted ones come back at their places.
    void undoDetails() override;
    // The converted graphics leave; the made ones come back selected.
    void redoDetails() override;

private:
    GraphicList made_;
};

} // namespace moldra
