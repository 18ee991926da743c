// The selection's own operations on a page: the part of its canvas
// (GraphicView::selection()) that selects one graphic, empties the
// selection, selects the unlocked graphics a test wants, scrolls the
// selection into view, and keeps the note whether the selection may hold a
// group-like graphic.
//
// The selection list itself stays with the canvas (selectedGraphics()):
// drawing, the caches, the archive and every command read it. So do the
// calls the roles and the responder chain make on the canvas (getSelection,
// selectAll, deselectAll, hasEmptySelection, takeOutOfSelection). Only the
// code that uses the operations below includes this header.
#pragma once

#include "platform/geometry.h"

#include <functional>
#include <memory>

namespace moldra {

class Graphic;
class GraphicView;

class GraphicViewSelection {
public:
    using GraphicPtr = std::shared_ptr<Graphic>;

    explicit GraphicViewSelection(GraphicView& view) : view_(view) { }

    // The only selected graphic, or none.
    Graphic* selectedGraphic() const;
    // Makes the graphic the only selection; with draw, draws it into the
    // cache and flushes, else rebuilds the selection from the flags.
    void selectGraphicAndDraw(const GraphicPtr& graphic, bool draw);
    void selectGraphic(const GraphicPtr& graphic) { selectGraphicAndDraw(graphic, true); }
    // Empties the selection; answers whether something was selected, and
    // then puts the extended box of what was in `box`.
    bool deselectSlist(Rect* box);
    // The selection becomes every unlocked graphic that is wanted, selected,
    // in page order; the others keep their marks. Nothing is drawn.
    void selectUnlockedWhere(const std::function<bool(const Graphic&)>& wanted);
    void scrollSelectionToVisible();

    // Whether the selection may hold a group-like graphic (a bit of the
    // canvas's first flag word).
    void setGroupInSlist(bool value);
    bool groupInSlist() const;
    void resetGroupInSlist();

private:
    GraphicView& view_;
};

} // namespace moldra
