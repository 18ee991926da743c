// Bevelled edges for pieces of interface furniture drawn on a page: raised
// buttons, grooves and white bezels. They are written as PostScript
// rectangle fills into the current context, each colour set through the
// context (PSContext::setColor), so the screen (through the PostScript
// server) and print show the same edges. Light falls from the top left: top
// and left edges are light, bottom and right ones dark.
//
// Edges are named by the side of the rectangle they lie on in the page's
// y-up coordinates: RectEdge::MinY is the bottom, MaxX the right, MaxY the
// top, MinX the left.
//
// The clipping rectangle limits what is drawn: each strip (and interior) is
// cut to it. An empty clipping rectangle (the zero rectangle) clips nothing.
#pragma once

#include "platform/color.h"
#include "platform/geometry.h"

#include <span>

namespace moldra {

// Draws each listed edge of `bounds` as a strip one unit wide, in the colour
// at the same place in `colors`, from the outside in: every strip is cut off
// what is left of the rectangle after the strips before it. Answers the
// rectangle left inside. Only as many edges as there are colours are drawn.
// With no current PostScript context nothing is written, but the answer is
// the same.
Rect drawColorTiledRects(const Rect& bounds, const Rect& clip, std::span<const RectEdge> edges,
    std::span<const Color> colors);

// `color` becomes the current colour and `rect`, cut to `clip`, is filled.
void fillRectWithColor(const Rect& rect, const Rect& clip, const Color& color);

// A raised button: black, then dark gray on the bottom and right, white on
// the top and left, and a light gray interior.
void drawButton(const Rect& rect, const Rect& clip);
// A groove cut into the surface: dark gray outside and white inside on the
// top and left, the other way round on the bottom and right, and a light
// gray interior.
void drawGroove(const Rect& rect, const Rect& clip);
// A white field sunk into the surface: dark gray, then black on the top and
// left, white, then light gray on the bottom and right, and a white
// interior.
void drawWhiteBezel(const Rect& rect, const Rect& clip);

// The box types of box graphics and box groups.
enum BoxType : int { BoxButton = 0, BoxGroove = 1, BoxWhiteBezel = 2 };
// The standard look of the type in `rect`, clipped to it; any other type
// draws nothing.
void drawStandardBox(int type, const Rect& rect);
// The type drawn in the graphic's own colours: the edges of the type in
// black, white, light gray and `line`, from the outside in, then the
// interior in `fill`. Any other type draws nothing, not even the interior.
void drawFancyBox(int type, const Rect& rect, const Color& line, const Color& fill);

} // namespace moldra
