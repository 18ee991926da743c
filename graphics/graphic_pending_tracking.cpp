// Placeholders for the two tracking loops that create and resize a graphic
// with the mouse; the canvas's mouse editing builds them and removes this
// file.

#include "graphics/graphic.h"

namespace moldra {

bool Graphic::createIn(const Event&, GraphicView*) { return false; }
void Graphic::resizeByIn(const Event&, int, GraphicView*) { }

} // namespace moldra
