// Guide: one ruler guide of a page, a horizontal or vertical line the user
// drags out of a ruler. It attracts points within 7 points of its line and
// carries a knob 12 points from each end by which it is dragged again.
#pragma once

#include "platform/geometry.h"
#include "platform/object.h"

namespace moldra {

class Guide : public Object {
    MOLDRA_OBJECT(Guide)
public:
    // How far a guide reaches out for points, in page points (inclusive).
    static constexpr float nearDistance = 7;
    // Where the knobs sit: this far from each end of the line.
    static constexpr float knobInset = 12;

    Guide() = default;
    Guide(float location, float length, bool isVertical) { initLocationLengthIsVertical(location, length, isVertical); }

    Guide* initLocationLengthIsVertical(float location, float length, bool isVertical);

    float location() const { return location_; }
    float length() const { return length_; }
    bool isVertical() const { return isVertical_ != 0; }

    // The guide spans the page: its height for a vertical guide, its width
    // for a horizontal one.
    void updateSize(const Size* size);
    // The point's x (vertical) or y (horizontal) within nearDistance of the
    // line.
    bool graphicIsNear(Point p) const;
    // One of the two knob squares: the far end's (far YES) or the near one's.
    void getKnobRectLeft(Rect* rect, bool far) const;
    // The point lies in either knob square. The view is not consulted.
    bool hitGuideInView(Point p, const Object* view) const;
    // Strokes the whole line in red and draws both knobs as buttons, into
    // the current PostScript context, whatever the rectangle.
    void drawInRect(const Rect& rect) const;
    // The point's x (vertical) or y (horizontal) becomes the location.
    void moveGuideTo(Point p);

    // location, length, isVertical as "ffc"; no version of its own.
    void encodeWithCoder(Archiver& coder) const override;
    void initWithCoder(Unarchiver& coder) override;

private:
    float location_ = 0;
    float length_ = 0;
    char isVertical_ = 0;
};

} // namespace moldra
