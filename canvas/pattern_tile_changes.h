// The undo records of the pattern editor's tile: a tile-box edge dragged
// ("Tile Box") and a step between tiles changed ("Pattern Step"). Each keeps
// the canvas's whole tile state (box and both steps) before and after.
#pragma once

#include "canvas/page_changes.h"
#include "canvas/pattern_view.h"

namespace moldra {

struct PatternTileSetting : PageSettingTraits<PatternView::TileState> {
    static PatternView::TileState read(const GraphicView* view);
    static void write(GraphicView& view, const PatternView::TileState& state);
};

class TileBoxChange : public PageSettingChange<PatternTileSetting, "Tile Box"> {
    MOLDRA_OBJECT(TileBoxChange)
public:
    using PageSettingChange::PageSettingChange;
};

class PatternStepChange : public PageSettingChange<PatternTileSetting, "Pattern Step"> {
    MOLDRA_OBJECT(PatternStepChange)
public:
    using PageSettingChange::PageSettingChange;
};

} // namespace moldra
