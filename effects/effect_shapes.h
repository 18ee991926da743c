// The three simple effect shapes: the rectangle, the round box and the oval
// with effects. Each supplies only its outline through the three hooks the
// effect drawing calls in the shape's own coordinates (origin at the lower
// left of `drawRect_`, the size of `drawRect_`); everything else is
// MetaGraphic's. A shape of no width or no height draws no outline.
#pragma once

#include "effects/meta_graphic.h"

namespace moldra {

class MRectangle : public MetaGraphic {
    MOLDRA_OBJECT(MRectangle)
public:
    // The plain rectangle.
    const ClassInfo* plainGraphic() const override;
    // "Rectangle" in "kestrinLib".
    QString title() const override;
    void drawPath() override;
    void drawPathAndFill() override;
    void drawPathAndStroke() override;
};

// The rectangle with rounded corners. Its corner radius r, in points, is
// MetaGraphic's `radius_` (20 for a new box), never below 0; the choice of
// showing it relative to the box is the `radiusIsRelative` switch. Class
// version 421 stores r after the effect archive; older archives carried no
// radius and read back with 20.
class MRoundBox : public MetaGraphic {
    MOLDRA_OBJECT(MRoundBox)
public:
    const ClassInfo* plainGraphic() const override;
    // "Round Box" in "kestrinLib".
    QString title() const override;
    Graphic* init() override;

    // A negative radius would make a path the interpreter refuses: it is
    // held at 0. The picture is redrawn.
    void changeRadius(const float* radius) override;
    void setRadius(float radius) override;
    // The value times half the smaller side of the bounds.
    float relativeToRadius(float value) const;
    // r over half the smaller side, or 0 when that is 0.
    float radiusToRelative() const override;
    void changeRelativeRadius(const float* value) override;
    // A float shared by all round boxes, set to radiusToRelative at the call.
    float* relativeRadiusPtr() override;
    void changeRadiusIsRelative(bool relative) override;

    // Lowers r to the largest whole value that fits, then validates.
    bool isValid() override;
    void drawResizing() override;
    // The effects of the other graphic, the radius kept.
    void takeEffectsFrom(const Graphic* other) override;
    // The controller's corner radius inspector.
    Object* firstInspector() const override;
    Object* defaultInspector() const override;

    void encodeWithCoder(Archiver& coder) const override;
    void initWithCoder(Unarchiver& coder) override;

    void drawPath() override;
    void drawPathAndFill() override;
    void drawPathAndStroke() override;
};

// The oval with effects.
class MCircle : public MetaGraphic {
    MOLDRA_OBJECT(MCircle)
public:
    const ClassInfo* plainGraphic() const override;
    // "Circle" in "kestrinLib".
    QString title() const override;
    void drawPath() override;
    void drawPathAndFill() override;
    // Stroked under a matrix that undoes the unequal part of the x and y
    // scale, so the stroke is as thick at the sides as at the top.
    void drawPathAndStroke() override;
    // Unturned: a dark grey oval in the bounds; turned: MetaGraphic's frame.
    void drawResizing() override;
};

} // namespace moldra
