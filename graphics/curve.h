// The quarter-curves: from one corner of the bounds to the opposite one,
// both control points on a third corner. Curve2 picks that corner with its
// `up` flag; Curve always takes the first choice (up NO) and CurveUp the
// second (up YES). Their frames keep the aspect constraint of any graphic
// rather than the line's angle steps, and they are hit anywhere in their
// bounds.
#pragma once

#include "graphics/line.h"
#include "graphics/line_geometry.h"

namespace moldra {

class Curve2 : public Line {
    MOLDRA_OBJECT(Curve2)
public:
    bool up() const { return up_; }
    void setUp(bool up) { up_ = up; }

    // The radius as a percentage of the smaller side; unchanged while a
    // side is 0. Stored and archived; the drawing does not use it.
    void setRadius(float percentage) override;
    float radius() const override;

    // Graphic's aspect constraint; a ratio of 0 leaves the frame alone.
    void constrainCornerToAspectRatio(int corner, float ratio) override;
    // Moves the corner by itself (not through Graphic's rule); a vertical
    // crossing inverts `up`, so that the curve keeps its bulge on the same
    // side. The downhill bit and the start corner follow as for a line.
    int moveCornerToConstrain(int corner, Point p, bool constrain) override;
    float naturalAspectRatio() const override;
    float arrowAngle(int corner) const override;
    void drawLine() override;
    bool hit(Point p) const override;

    void encodeWithCoder(Archiver& coder) const override;
    void initWithCoder(Unarchiver& coder) override;

protected:
    // What the drawing and the arrow angles go by; Curve answers false.
    virtual bool bulgesUp() const { return up_; }

    bool up_ = false;
    float radius_ = 0;
};

class Curve : public Curve2 {
    MOLDRA_OBJECT(Curve)
public:
    void constrainCornerToAspectRatio(int corner, float ratio) override;
    float naturalAspectRatio() const override;
    float arrowAngle(int corner) const override;
    void drawLine() override;
    bool hit(Point p) const override;

protected:
    bool bulgesUp() const override { return false; }
};

class CurveUp : public Line {
    MOLDRA_OBJECT(CurveUp)
public:
    void constrainCornerToAspectRatio(int corner, float ratio) override;
    float naturalAspectRatio() const override;
    float arrowAngle(int corner) const override;
    void drawLine() override;
    bool hit(Point p) const override;
};

// What the three curves share: the stroke between the end points with the
// control points on the corner `up` picks (the tangent directions at the
// ends are quarterCurveArrowAngle, graphics/line_geometry.h).
void drawQuarterCurve(const Rect& frame, bool downhill, bool up);

} // namespace moldra
