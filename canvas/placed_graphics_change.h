// The common ground of the changes that take graphics off the page or move
// them in its list (delete, reorder, group, and the replacements of graphics
// by others made from them: joining and binding many into one, splitting,
// making splines and outlines one into many): each graphic selected when
// the change starts has its place in the page list recorded, so that undo
// puts it back exactly where it stood, and the replacements take graphics
// off and put them on through the same two steps, so the view hears of
// each one.
#pragma once

#include "canvas/graphics_change.h"

#include <vector>

namespace moldra {

class OrderChangeDetail;

class PlacedGraphicsChange : public GraphicsChange {
    MOLDRA_OBJECT(PlacedGraphicsChange)
public:
    PlacedGraphicsChange() = default;
    explicit PlacedGraphicsChange(GraphicView* view) : GraphicsChange(view) { }

    const ClassInfo* changeDetailClass() const override;
    // GraphicsChange's start, then each selected graphic's place.
    void saveBeforeChange() override;

protected:
    // The graphic off the page list and the selection list.
    static void takeOff(GraphicView& view, const std::shared_ptr<Graphic>& graphic);
    // The graphic into the page list at `at` (last when the list has grown
    // shorter under the undo list).
    static void putAt(GraphicView& view, const std::shared_ptr<Graphic>& graphic, std::size_t at);
    // The details (only those whose graphic is in `only`, when given),
    // lowest recorded place first: putting them back in this order lands
    // each exactly at its place.
    std::vector<OrderChangeDetail*> detailsByPlace(const GraphicList* only = nullptr) const;
    // The selection rebuilt from the graphics' flags, as every undo and redo
    // of these changes ends.
    static void rebuildSelection(GraphicView& view);
};

} // namespace moldra
