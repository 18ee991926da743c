// MBezier: the open (or closed) Bézier path with effects, a chain of
// anchors each with an in-handle and an out-handle. Its plain twin (Command
// with its tool) is the freehand scribble.
//
// Layout. Six floats a segment: in-handle x, y; anchor x, y; out-handle
// x, y (path coordinates). Every operator is curveto but the first. The
// knob of anchor i is 6i + 2, the float index of the anchor's x; a knob
// hit also notes which part of the point it took (`whichPortion`: 0 the
// anchor, -2 the in-handle, 2 the out-handle).
//
// Dragging an anchor carries both handles; dragging a handle keeps the
// opposite one collinear at its own length unless Alternate is held.
// Tighten, loosen and collapse pull the handles of the active anchor (of
// every anchor when none is active) 5 points towards it, 5 away, or onto it.
//
// Split by concern:
//   mbezier.cpp             layout, point editing, drawing, knobs, handle
//                           commands, adding and deleting points, archive
//   mbezier_creation.cpp    the creation loop
//   mbezier_conversion.cpp  making a path of another shape, and smoothing
#pragma once

#include "effects/mpoly.h"

#include <array>
#include <memory>

namespace moldra {

class MBezier : public MPoly {
    MOLDRA_OBJECT(MBezier)
public:
    static constexpr int kFloats = 6;

    // MScribble.
    const ClassInfo* plainGraphic() const override;
    // "Spline" in "kestrinLib".
    QString title() const override;

    int numPoints() const override { return 3 * length_ + 3; }
    int floatsPerSegment() const override { return kFloats; }
    std::uint8_t defaultOperator() const override { return CurveToOp; }
    int cornerForPoint(int knob) const override { return (knob - 2) / kFloats; }
    int knobForPoint(int index) const override { return kFloats * index + 2; }
    bool isFirstPoint(int knob) const override { return knob == 2; }
    bool isLastPoint(int knob) const override { return knob == kFloats * length_ + 2; }
    // Room for length() + 65 segments.
    void allocateChunk() override;
    // Exactly length() + 1 segments, the first operator moveto.
    void allocateFresh();

    int whichPortion() const { return whichPortion_; }
    bool handleMoved() const { return whichPortion_ != 0; }

    // ----- Point editing -----

    // The segments in reverse order, each with its handles exchanged.
    void reversePointsOps(std::vector<float>* points, std::vector<std::uint8_t>* ops) const override;
    // The active anchor and its knob, or index -1.
    void getHotPointAndIndex(Point* p, int* index) const override;
    void getHotPointOfIndex(Point* p, int knob) const override;
    // The anchor at the knob and both its handles move to `p`.
    void movePointIndex(Point p, int knob) override;
    // In-handle x, y and out-handle x, y of the active anchor and its knob,
    // or index -1.
    void getHotPointsAndIndex(std::array<float, 4>* handles, int* index) const;
    void getHotPointsOfIndex(std::array<float, 4>* handles, int knob) const;
    void movePointsIndex(const std::array<float, 4>& handles, int knob);

    // ----- End points (page coordinates) -----
    Point firstPoint() const;
    Point lastPoint() const;
    void setFirstPoint(Point p);
    void setLastPoint(Point p);
    // The anchors' box on the page, handles left out.
    Rect getEndPointsRect() const;

    // Graphic's becomeLike, then its origin at the bounds' origin, no skew.
    void becomeLike(const Graphic* other) override;

    // ----- Drawing and knobs -----
    void getDrawRect() override;
    // The box grows by the anchor and both handles of the knob's segment.
    void updateBboxOfThree(int knob);
    void drawPath() override;
    void drawArrow() override;
    virtual float arrowAngle(int index) const;
    // An 8 x 8 cross at the first anchor of a one-anchor path.
    void drawFirstPoint();
    void drawHandles() override;
    // A hollow cross around the point at float index i.
    void drawHandleZoom(int i, float zoom) const;
    // The handle lines of a segment, page coordinates.
    void connectHandles(int knob);
    int checkIfKnobHit(Point p) const override;

    // ----- Dragging -----
    int moveCornerToConstrain(int knob, Point p, bool constrain) override;
    // The opposite handle of the one that moved turns to stay collinear,
    // keeping its own (rounded) length.
    void adjustPartnerOf(int knob);
    // The handle on the far side of the anchor from `toward`, collinear
    // with it, as long as `measured` is from the anchor (rounded to a whole
    // length; the direction taken from whole offsets).
    static Point opposedHandle(Point anchor, Point toward, Point measured);
    void addPointToRectAtCorner(Point p, Rect* rect, int knob) const override;
    void doWhatYouNeedToInResize(int knob) override;

    // ----- Handle commands -----
    virtual void tighten() override;
    virtual void loosen() override;
    virtual void collapse() override;
    void addPoint() override;
    void deletePoint() override;

    // ----- Creation (mbezier_creation.cpp) -----

    // Click an anchor, drag to pull its out-handle (the in-handle mirrors
    // it); a double click or a key ends the path, a release near the first
    // anchor closes it; a press off the page or in another window ends it
    // and is handled afterwards. Alternate held at the start closes it.
    bool createIn(const Event& event, GraphicView* view) override;
    void setAllThree(Point p);
    void setFirstFromSecondFirst(Point p, bool first);
    virtual void adjustFirstPointsHandles(int knob);
    void setSecondCpOf(int knob);
    void setFirstControlPoint(Point p);
    void fillNextControlPoints(int knob);

    // ----- Conversion and smoothing (mbezier_conversion.cpp) -----

    // This path made from a rectangle, oval, round box, curve or line with
    // effects, or smoothed from a polyline; none for another kind. The
    // outline is taken as drawn: turned, scaled and mirrored.
    MBezier* initFromGraphic(const Graphic* graphic);
    // The smoothed spline through the points of a two-float path; none
    // when fewer than two points give nothing.
    MBezier* interpolateBezierFrom(const MPoly& polyline);

    void encodeWithCoder(Archiver& coder) const override;
    void initWithCoder(Unarchiver& coder) override;

protected:
    // The segment's anchor, in-handle, out-handle at knob k (the anchor's x).
    Point anchorAt(int k) const { return pointAt(k); }
    Point inHandleAt(int k) const { return pointAt(k - 2); }
    Point outHandleAt(int k) const { return pointAt(k + 2); }
    // Applies the handle rule of tighten (-1), loosen (+1) or collapse (0)
    // to segment i.
    void pullHandles(int i, int how);
    // Whether segment i's handles take part in the handle commands.
    virtual bool handlesApply(int i) const { (void)i; return true; }
    // The least half size of an anchor's knob.
    virtual float minimumKnobHalf() const { return 0; }
    // The creation loop makes straight segments where the mouse was not
    // dragged away from a new anchor (a poly-spline), else every segment
    // curved.
    virtual bool createsStraightSegments() const { return false; }
    void setSegment(int i, Point in, Point anchor, Point out);

    // Set by knob hits, which are const questions.
    mutable std::int32_t whichPortion_ = 0;
};

// The Catmull-Rom handles between p1 and p2: c1 = p1 + (p2 - p0) / 6,
// c2 = p2 - (p3 - p1) / 6.
void ToBezier(Point p0, Point p1, Point p2, Point p3, Point* c1, Point* c2);

} // namespace moldra
