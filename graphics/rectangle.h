// Rectangle: the plain rectangle, without effects. It keeps nothing beyond
// what every graphic keeps; it only draws itself and wants a square when
// resized with the aspect constraint. The plain twin of the effect
// rectangle, and the base of the video graphic.
#pragma once

#include "graphics/graphic.h"

#include <optional>

namespace moldra {

class Rectangle : public Graphic {
    MOLDRA_OBJECT(Rectangle)
public:
    using Graphic::draw;

    // 1: resizing with the aspect constraint keeps it square.
    float naturalAspectRatio() const override;
    // In the graphics state draw(const Rect&) has set up: outline only when
    // not filled, fill only when filled and not framed, both when filled and
    // framed (the outline in the gray of the line colour). Answers false, and
    // draws nothing, when the bounds are narrower or lower than 1.
    bool draw() override;
    // The bounds, when filled in an opaque colour and not turned.
    Rect opaqueInterior() const override;
};

// The gray that outlines a filled and framed plain shape: the white
// component of the line colour in calibrated white.
float plainShapeOutlineGray(const Color& lineColor);

// The bounds of a plain shape (a rectangle, an oval, a round box, not a
// class derived from one, which draws itself its own way) whose fill covers
// its inside in an opaque flat colour, unturned: `shape` is drawn, filled
// in a colour without transparency, at least a point a side; else none.
std::optional<Rect> opaquePlainShapeBounds(const Graphic& shape, const ClassInfo& plainClass);

} // namespace moldra
