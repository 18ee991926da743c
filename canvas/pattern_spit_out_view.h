// The off-screen canvas that turns a pattern's graphics into the bare
// PostScript of its tile: the EPS of the tile's rectangle without header,
// prologue, setup or trailer (Pattern::filteredStringFromData cuts them).
// Its EPS carries no embedded graphics and ends without showpage.
//
// Pattern::getCode reaches it through PatternTileRendererRole; one canvas
// serves every pattern, and a tile asked for while another is being drawn
// (never, as Pattern builds inner tiles first) would get a canvas of its own.
#pragma once

#include "canvas/graphic_view_kestrin.h"

#include "effects/pattern.h"

namespace moldra {

class PatternSpitOutView : public GraphicViewKestrin {
    MOLDRA_OBJECT(PatternSpitOutView)
public:
    PatternSpitOutView();

    // The graphics (shared, not copied) in front, in order, and no
    // selection; none empties the canvas.
    void setGraphicsNoBoxGraphic(const GraphicList* graphics);

    void beginTrailer() override;

    // The tile's bare PostScript for the graphics in (0, 0, width, height).
    QByteArray tileCode(const GraphicList& graphics, float width, float height);
};

} // namespace moldra
