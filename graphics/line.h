// Line: a straight line from one corner of its bounds to the opposite one,
// with optional arrow heads; the base of the straight line and the
// quarter-curves.
//
// The two end points are two opposite corners of the unrotated bounds: the
// lower-left and upper-right corners, or, when the downhill bit of the first
// flag word is set, the upper-left and lower-right ones. `startCorner` names
// the corner the line starts at (knob codes 3, 12, 15, 16), so that the
// arrow heads stay at their ends when a drag flips the line.
#pragma once

#include "graphics/graphic.h"
#include "graphics/line_geometry.h"

#include <cstdint>

namespace moldra {

class Line : public Graphic {
    MOLDRA_OBJECT(Line)
public:
    using Graphic::draw;

    // A plain shape is its own plain twin: Command with its tool makes the
    // same shape, not the base class's rectangle.
    const ClassInfo* plainGraphic() const override;
    // Graphic::init, then the line starts at the lower-left corner (16).
    Graphic* init() override;
    // Valid when the width or the height is at least 4 units, whatever the
    // zoom; the inspector controller is then told the line is complete.
    // Otherwise the application's graphicNotValid answers.
    bool isValid() override;
    // The line attributes inspector: a line's own inspector, first and by
    // default.
    Object* firstInspector() const override;
    Object* defaultInspector() const override;

    int startCorner() const { return startCorner_; }
    void setStartCorner(int corner) { startCorner_ = corner; }

    // The knobs of the two end points only.
    int cornerMask() const override;
    // Graphic's, grown by 1 unit on every side.
    Rect extendedBounds() const override;

    // Nothing, and false, when both sides are below 1 unit; otherwise
    // drawLine, then the arrow heads the arrow field asks for.
    bool draw() override;
    // The stroke from one end point to the other.
    virtual void drawLine();
    // The direction, in degrees, of the arrow head at a corner.
    virtual float arrowAngle(int corner) const;

    // Near the line: within twice the line width and 6 units of the
    // (endless) line through the end points, inside the bounds widened by
    // the tolerance. Never for a hidden, inactive or locked line.
    bool hit(Point p) const override;

    // Graphic's corner move; when the corner dragged crosses to the other
    // diagonal the downhill bit turns over, and the start corner follows
    // the end it belongs to.
    int moveCornerToConstrain(int corner, Point p, bool constrain) override;
    // Steps of 15 degrees, keeping the length and the end opposite the
    // moved corner; a ratio of 999 (Shift) makes the line horizontal or
    // vertical.
    void constrainCornerToAspectRatio(int corner, float ratio) override;
    // The line's own tracking loop (line_tracking.cpp): constrained with
    // Alternate or Shift held at the press, the creation code 32 dragging
    // the upper-right end. Every class of the family uses it.
    void resizeByIn(const Event& event, int corner, GraphicView* view) override;

    // Turning and scaling move the two end points about their middle, as
    // for the lines with effects: the line is drawn between its ends, so
    // its frame never turns. The angle and the scales are kept for the
    // inspectors. Once turned (rotationSet) a straight line is a line.
    void setRotation(float angle) override;
    void changeXscaleAndYscale(Point scales) override;
    void changeXscale(const float* scale) override;
    void changeYscale(const float* scale) override;
    void scaleBy(const float* factor) override;
    // The frame scaled about its centre by the new scales over the old
    // (undo and redo of a scale), its size otherwise kept.
    void setXscaleYScale(float x, float y) override;
    // The frame needs no turning: the outer bounds are the bounds, the
    // knobs stand on the ends, and a knob is hit where it shows.
    void recalcOuterBounds() override;
    void drawHandles() override;
    void drawHandlesOnly() override;
    int knobHit(Point p) const override;

    void encodeWithCoder(Archiver& coder) const override;
    void initWithCoder(Unarchiver& coder) override;

    // 3 and 12, 15 and 16 swap; any other code is its own opposite.
    static int oppositeCorner(int corner);

protected:
    // The two end points as the knobs show them (the first at corner 16
    // when the mask holds it, else 3), and the first one's corner.
    virtual LineEndPoints endPoints() const;
    // The end points `ends` scaled by `factors` and turned by `degrees`
    // about their middle; the frame, the start corner and the diagonal follow.
    void moveEnds(const LineEndPoints& ends, Point factors, float degrees);
    // What follows a change of the frame: the outer bounds and the cache.
    void frameChanged();

    // Steps 2 to 5 of a corner move once the bounds have moved: the downhill
    // bit and the start corner after `moved` became `now`.
    int followCornerChange(int moved, int now);

    std::int32_t startCorner_ = KnobLowerLeft;
};

} // namespace moldra
