// Circle: the plain oval in its bounds, without effects. Besides drawing it
// answers a hit only inside the ellipse, not in the corners of its frame.
// The plain twin of the effect oval.
#pragma once

#include "graphics/graphic.h"

namespace moldra {

class Circle : public Graphic {
    MOLDRA_OBJECT(Circle)
public:
    using Graphic::draw;

    // A plain shape is its own plain twin: Command with its tool makes the
    // same shape, not the base class's rectangle.
    const ClassInfo* plainGraphic() const override;
    // -1: all eight knobs, as any graphic.
    int cornerMask() const override;
    // 1: resizing with the aspect constraint keeps it circular.
    float naturalAspectRatio() const override;
    // As Rectangle::draw, with the oval functions; turned only when the
    // rotation angle is not 0. The outline is stroked in the device's own
    // coordinates, so the line width is not stretched with the oval.
    bool draw() override;
    // The rectangle inside the ellipse, when filled in an opaque colour and
    // not turned.
    Rect opaqueInterior() const override;
    // outerhit, then whether the point lies strictly inside the ellipse. A
    // turned oval is tested in its own unturned frame.
    bool hit(Point p) const override;
    // The quick test: false for a graphic that is not active, locked or
    // hidden; otherwise whether the point lies in the outer bounds (turned)
    // or the bounds (not turned).
    virtual bool outerhit(Point p) const;
};

} // namespace moldra
