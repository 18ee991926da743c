// The lines with effects: MLine, a straight line that carries outline and
// neon strokes, copies, a shadow and arrow heads; MCurve, its quarter-curve;
// and MStraightLine, the horizontal or vertical line that MLine's init makes
// instead of itself while Alternate is held.
//
// They keep the geometry of the plain lines (graphics/line.h): the line runs
// between two opposite corners of `bounds_`, the downhill bit picks the
// diagonal, `startCorner_` remembers where it starts. Unlike the other effect
// graphics a line is resized by moving its end points, and its rotation and
// scale move its end points too; `drawRect_` always equals `bounds_`, and
// the outer bounds hold the area the line covers with its copies and shadow
// (getCopyRect), which serves as its extent and its picture's area.
//
// The copy offsets are kept negated: a line's copies run from the line
// itself forwards, where a shape's run from the shape backwards, so that
// the same offsets shown in the inspector put the copies on the same side.
// Every reader and writer of a single offset or of the pair (deltaX,
// deltaY, their changers and deltaXAndY) answers and takes the inspector's
// sign; effects pasted from a shape therefore keep their direction.
//
// Skew does not apply to lines. Knobs exist only at the two end points.
#pragma once

#include "effects/meta_graphic.h"
#include "graphics/line_geometry.h"

#include <cstdint>

namespace moldra {

class MLine : public MetaGraphic {
    MOLDRA_OBJECT(MLine)
public:
    using MetaGraphic::draw;

    // ===== Set-up (effect_line.cpp) =====

    // The plain line.
    const ClassInfo* plainGraphic() const override;
    // With Alternate held in the event being handled, the line's creator
    // takes an initialised MStraightLine instead (substitute()); otherwise
    // MetaGraphic's init and the start corner 16.
    Graphic* init() override;
    // The straight line made instead of this line by init, or none. The
    // caller that made this line keeps the substitute in its place.
    const std::shared_ptr<MLine>& substitute() const { return substitute_; }
    // 0: a line has no natural aspect ratio.
    float naturalAspectRatio() const override;
    // The remembered first inspector, or the default one.
    Object* firstInspector() const override;
    // The controller's line inspector.
    Object* defaultInspector() const override;

    int startCorner() const { return startCorner_; }
    void setStartCorner(int corner) { startCorner_ = corner; }

    // ===== Drawing (effect_line.cpp) =====

    // To the origin of the bounds (of the picture while one is made), then
    // the flips. The copies start where the line is.
    void doTransforms(float unused) override;
    void inverseTransforms(float unused) override;
    virtual float arrowAngle(int corner) const;
    // The graphics state of the quick drawings.
    void setUpForLocked();
    void setUpForResize();
    // While a resize runs, or locked and drawing the minimum: the graphics
    // state of that quick drawing set up, and true.
    bool setUpForQuickDrawing();
    // While a resize runs, or locked and drawing the minimum, a single
    // stroke; otherwise every effect.
    bool draw() override;
    // The line in its own coordinates (origin at the bounds' origin).
    virtual void drawLine();
    // The heads the arrow field asks for, at the ends they belong to; none
    // while the line is shorter than 4 screen pixels both ways.
    virtual void drawArrow();
    void drawPath() override;
    void drawPathAndFill() override;
    void drawPathAndStroke() override;
    // A line cannot be filled with a pattern, a stepped fill or its copies'
    // fill beyond its stroke: it has no area. (Inherited.)

    // ===== Extent (effect_line_geometry.cpp) =====

    // The area of the line with its copies and its shadow, stored in the
    // outer bounds.
    void getCopyRect() override;
    void getReadyToDisplay() override;
    // A line's bounds hold its end points, as a plain line's do.
    bool boundsAreDerived() const override { return false; }
    void updateRects() override;
    // Nothing: the outer bounds are the copy area.
    void recalcOuterBounds() override;
    Rect extendedBounds() const override;
    void getCenter(Point* center) const override;

    // ===== Knobs and hits (effect_line.cpp) =====

    // Knobs 3 and 12 for a downhill line, 15 and 16 otherwise; the other
    // pair when exactly one flip is on.
    int cornerMask() const override;
    // The line runs from the lower-left corner (knobs 15 and 16).
    bool strokeFromOrigin() const;
    void drawHandles() override;
    int checkIfKnobHit(Point p) const override;
    bool hit(Point p) const override;

    // ===== Creating and resizing (effect_line_geometry.cpp) =====

    bool isValid() override;
    bool createIn(const Event& event, GraphicView* view) override;
    void resizeByIn(const Event& event, int corner, GraphicView* view) override;
    bool scaleWhenCornerMoved() const override;
    int moveCornerToConstrain(int corner, Point p, bool constrain) override;
    int reallyMoveCornerToConstrain(int corner, Point p, bool constrain) override;
    void constrainCornerToAspectRatio(int corner, float ratio) override;
    void moveBy(const Point* delta) override;
    // The line's frame: both end points go with it.
    void setBounds(const Rect& rect) override;
    // The bounds take the size, the origin kept.
    void sizeTo(Size size) override;
    // sizeTo a square of the larger side of the bounds (the line's frame).
    void sizeToNaturalAspectRatio() override;

    // ===== Rotation and scale of the end points (effect_line_geometry.cpp) =====

    float rotation() const override;
    void setRotation(float angle) override;
    void changeRotation(const float* angle) override;
    void changeXscaleAndYscale(Point scales) override;
    void changeXscale(const float* scale) override;
    void changeYscale(const float* scale) override;
    void scaleBy(const float* factor) override;
    void setXscaleYScale(float x, float y) override;

    // ===== Copy offsets, in the inspector's sign (effect_line_geometry.cpp) =====

    float deltaX() const override;
    float deltaY() const override;
    float* deltaXPtr() override;
    float* deltaYPtr() override;
    Point* deltaXAndY() override;
    void changeDeltaX(const float* value) override;
    void changeDeltaY(const float* value) override;
    void changeDeltaXandY(const Point* value) override;

    // ===== No skew =====

    bool useSkew() const override { return false; }
    void changeUseSkew(bool) override { }
    void changeXShearAndY(const Point*) override { }
    void changeXShear(const float*) override { }
    void changeYShear(const float*) override { }

    // ===== Archive =====

    void encodeWithCoder(Archiver& coder) const override;
    void initWithCoder(Unarchiver& coder) override;

protected:
    Rect pictureExtent() const override { return outerBounds_; }
    // The area getCopyRect stores, computed without storing it.
    Rect copyArea() const;
    // The two end points as the corner mask gives them (the first has code
    // 16 when the mask holds knob 16, else 3), and the first one's corner.
    virtual LineEndPoints endPoints() const;
    // The end points `ends` scaled by `factors` and turned by `degrees`
    // about their middle; the bounds, the start corner and the diagonal follow,
    // seen through the flips.
    void moveEnds(const LineEndPoints& ends, Point factors, float degrees);
    // What follows a change of the bounds: the picture is made again.
    void frameChanged();
    // The downhill bit's and start corner's part of a corner move.
    int followCornerChange(int moved, int now);

    std::int32_t startCorner_ = KnobLowerLeft;
    std::shared_ptr<MLine> substitute_;
};

class MCurve : public MLine {
    MOLDRA_OBJECT(MCurve)
public:
    const ClassInfo* plainGraphic() const override;
    // "Curve" in "kestrinLib".
    QString title() const override;

    bool up() const { return up_; }
    void setUp(bool up) { up_ = up; }
    // 0 (up NO, not downhill), 1 (up NO, downhill), 2 (up YES, not
    // downhill), 3 (up YES, downhill).
    int startStrokeClockwise() const;

    // The radius as a percentage of the smaller side; unchanged while a side
    // is 0.
    void setRadius(float percentage) override;
    float radius() const override;

    void constrainCornerToAspectRatio(int corner, float ratio) override;
    // The plain curve's corner move on this curve's fields: `up` turns over
    // when the height passes through 0.
    int moveCornerToConstrain(int corner, Point p, bool constrain) override;
    float arrowAngle(int corner) const override;
    // The quick drawing also strokes.
    bool draw() override;
    void drawLine() override;
    // Anywhere in its bounds.
    bool hit(Point p) const override;
    void drawPath() override;
    void drawPathAndFill() override;
    void drawPathAndStroke() override;

    void encodeWithCoder(Archiver& coder) const override;
    void initWithCoder(Unarchiver& coder) override;

private:
    bool up_ = false;
};

// A horizontal or vertical line with effects while it is not turned; once
// turned (rotationSet) it is an MLine in every respect. It runs from the
// bounds' origin along the longer side, the other side kept at 1;
// `startCorner_` 16 starts it at the origin, 15 at the far end.
class MStraightLine : public MLine {
    MOLDRA_OBJECT(MStraightLine)
public:
    // "Straight Line" while not turned, else MLine's title.
    QString title() const override;
    // The knobs at the origin and at the far corner.
    int cornerMask() const override;
    void drawHandles() override;
    bool draw() override;
    void drawArrow() override;
    void drawLine() override;
    void drawPath() override;
    void drawPathAndFill() override;
    void drawPathAndStroke() override;
    int moveCornerToConstrain(int corner, Point p, bool constrain) override;
    // Nothing while not turned.
    void constrainCornerToAspectRatio(int corner, float ratio) override;
    // The longer side, in whole points unless "Extra_Precise" is set; the
    // other side 1.
    void sizeTo(Size size) override;

protected:
    // From the origin to the far end while not turned.
    LineEndPoints endPoints() const override;

private:
    bool turned() const { return g2Flags_.rotationSet; }
    // The far end relative to the origin: along the width when it is the
    // longer side, else along the height.
    Point farEnd() const;
};

} // namespace moldra
