// "Convert Text": the selected Super Text graphics become paragraph texts
// and the paragraph texts Super Text, as one undo step. The change keeps
// the graphics it took off the page, each with its place in the list, and
// the ones it made, so undo puts back the originals as they were (every
// run, colour, alignment and link of a paragraph text included) and redo
// puts back the same converted graphics.
#pragma once

#include "canvas/graphics_change.h"

namespace moldra {

class ConvertTextGraphicsChange : public GraphicsChange {
    MOLDRA_OBJECT(ConvertTextGraphicsChange)
public:
    using GraphicsChange::GraphicsChange;
    ConvertTextGraphicsChange() = default;

    QString changeName() const override;
    const ClassInfo* changeDetailClass() const override;
    // Each selected graphic's place in the page list.
    void saveBeforeChange() override;
    // The graphics the conversion took off the page and those it made.
    void noteConversion(const GraphicList& converted, const GraphicList& made);
    // The made graphics leave; the converted ones come back at their places.
    void undoDetails() override;
    // The converted graphics leave; the made ones come back selected.
    void redoDetails() override;

private:
    GraphicList converted_;
    GraphicList made_;
};

} // namespace moldra
