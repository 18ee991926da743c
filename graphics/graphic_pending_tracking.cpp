// Placeholders for the operations of Graphic that work with a page canvas:
// the two tracking loops that create and resize a graphic with the mouse,
// and the grid and ruler helpers, which need the canvas's grid function and
// its rulers. GraphicView is only declared until the canvas is built; the
// canvas work builds these against it and removes this file.
//
// What they are to do:
//   alignToGrid      the origin becomes the canvas's grid point for it.
//   sizeToGrid       the origin is snapped the same way, then the upper-right
//                    corner (origin + size); the size becomes the snapped
//                    corner minus the snapped origin.
//   showRulerPointIn the canvas is sent "updateRulers:" (tryToPerform) with a
//                    KNRect of zero size at the point.

#include "graphics/graphic.h"

namespace moldra {

bool Graphic::createIn(const Event&, GraphicView*) { return false; }
void Graphic::resizeByIn(const Event&, int, GraphicView*) { }
void Graphic::alignToGrid(GraphicView*) { }
void Graphic::sizeToGrid(GraphicView*) { }
void Graphic::showRulerPointIn(Point, GraphicView*) { }

} // namespace moldra
