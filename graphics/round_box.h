// RoundBox: the plain rectangle with rounded corners, without effects. The
// corner radius is kept as a percentage of the smaller side, so the corners
// keep their proportion when the box is resized. The plain twin of the
// effect round box.
#pragma once

#include "graphics/graphic.h"

namespace moldra {

class RoundBox : public Graphic {
    MOLDRA_OBJECT(RoundBox)
public:
    using Graphic::draw;

    // A plain shape is its own plain twin: Command with its tool makes the
    // same shape, not the base class's rectangle.
    const ClassInfo* plainGraphic() const override;
    // Graphic::init, then radius 50.
    Graphic* init() override;
    // The corner radius in per cent of the smaller side of the bounds; any
    // value is kept but a negative one, which is held at 0.
    void setRadius(float radius) override;
    float radius() const override;
    // 1: resizing with the aspect constraint keeps it square.
    float naturalAspectRatio() const override;
    // As Rectangle::draw, with the round-box functions and the radius
    // min(w, h) * radius / 100; turned when the rotation-set bit is on.
    bool draw() override;
    // The rectangle inside the rounded corners, when filled in an opaque
    // colour and not turned.
    Rect opaqueInterior() const override;

    // Graphic's part, then "f", the radius (the same for every version).
    void encodeWithCoder(Archiver& coder) const override;
    void initWithCoder(Unarchiver& coder) override;

protected:
    float radius_ = 0;
};

} // namespace moldra
