/*
 * Connects the tile undo records to the canvas: a view that is no PatternView reads as a default
 * state and ignores what is written.
 */
#include "canvas/pattern_tile_changes.h"

namespace moldra {

MOLDRA_DEFINE_CLASS(TileBoxChange, Change, 0)
MOLDRA_DEFINE_CLASS(PatternStepChange, Change, 0)

PatternView::TileState PatternTileSetting::read(const GraphicView* view)
{
    const auto* canvas = dynamic_cast<const PatternView*>(view);
    return canvas ? canvas->tileState() : PatternView::TileState();
}

void PatternTileSetting::write(GraphicView& view, const PatternView::TileState& state)
{
    if (auto* canvas = dynamic_cast<PatternView*>(&view))
        canvas->setTileState(state);
}

} // namespace moldra
