// The straight-segment point paths with effects: MPolyLine, a polyline
// drawn click by click, and MScribble, a freehand line drawn in one drag,
// which the canvas replaces at once by the Bézier path its smoothing makes
// (smoothAndReplace), unless Command is held.
//
// Both keep two floats a point and every operator lineto after the first
// moveto. MPolyLine is also the base of the star (effects/star.h), and
// MScribble of the brush stroke.
#pragma once

#include "effects/mpoly.h"
#include "effects/point_op.h"

#include <memory>
#include <vector>

namespace moldra {

class MBezier;

class MPolyLine : public MPoly {
    MOLDRA_OBJECT(MPolyLine)
public:
    // MScribble.
    const ClassInfo* plainGraphic() const override;
    // "Poly Line" in "kestrinLib".
    QString title() const override;

    // The polyline is placed click by click from the press: the first
    // segment by dragging from the press, each further point by a click
    // (dragged into place if wanted). A double click ends an open polyline;
    // a release within the grid spacing of the start closes it; a press in
    // another window or off the page ends it and is handled afterwards.
    // Alternate held at the start closes the result whatever happens. While
    // drawing, no arrow head shows at the moving end. Answers whether a
    // valid polyline was made (else its arrays are freed).
    bool createIn(const Event& event, GraphicView* view) override;
    // The point (page coordinates) stored one past the last committed
    // point; the arrays always keep room for it. The box grows by it.
    void loadNextPoint(Point p);

    void drawPath() override;
    void drawArrow() override;
    // The direction of the first (0) or last (else) segment, pointing out
    // of the path, in degrees; 0 for a path of one point.
    virtual float arrowAngle(int which) const;
    void drawHandles() override;

    // A point half way (rounded down) between the active point and the
    // next, or between the last and the first without an active point (or
    // with the last active); it becomes active.
    void addPoint() override;
    // The active point (or the last without one) goes; paths of two points
    // keep theirs.
    void deletePoint() override;
    // A polyline of the traced records (page coordinates), its origin at
    // the first point.
    MPolyLine* initPointsList(const std::vector<PointOp>& records);

    // MetaGraphic's archive, then the points (two floats each). Versions 2
    // and 3 stored the points without the scale, which reading applies.
    void encodeWithCoder(Archiver& coder) const override;
    void initWithCoder(Unarchiver& coder) override;
};

class MScribble : public MPolyLine {
    MOLDRA_OBJECT(MScribble)
public:
    // "Scribble" in "kestrinLib".
    QString title() const override;
    // The pencil.
    const GraphicCursor* cursor() const override;
    // Width over height of the points' box once made; 0 before, and for a
    // box of no height.
    float naturalAspectRatio() const override;
    // Records the points of a drag from the press (snapped to the grid)
    // until the mouse goes up, skipping points within 4 / zoom of the last
    // one kept. Answers whether it has at least two points.
    bool createIn(const Event& event, GraphicView* view) override;
    // While recording, a new point; once made, the point drag.
    int moveCornerToConstrain(int knob, Point p, bool constrain) override;
    bool isValid() override;
    // A new Bézier path through a reduced set of the points (the scribble
    // smoothing of MBezier::interpolateBezierFrom), with a new effect
    // graphic's attributes; none when no path results.
    std::shared_ptr<MBezier> smoothAndReplace() const;
    // What the canvas puts on the page in place of the line just drawn
    // (Command not held): the smoothed path here; none keeps the line.
    virtual std::shared_ptr<Graphic> finishedReplacement() const;

protected:
    // What a line recorded this way keeps beside its points (the brush
    // stroke its widths): called before the drag, for each point kept
    // (its operator set, before the point is stored), and after the drag,
    // before the result is checked.
    virtual void startRecording(const Event&) { }
    virtual void keepRecordedPoint() { }
    virtual void finishRecording() { }

private:
    // The last point kept while recording (path coordinates).
    Point lastAccepted_;
};

} // namespace moldra
