// Arithmetic shared by the line family (the plain lines and curves, and the
// lines and curves with effects): angles with the family's value of pi, the
// 15-degree steps, the points of the corners, the corner moves, the arrow
// heads and the hit test.
#pragma once

#include "platform/geometry.h"

#include <array>
#include <cstdint>
#include <optional>

namespace moldra {

// The line family turns radians into degrees and back with pi taken as
// 3.1415, so that its angles and steps come out as they always have.
inline constexpr double linePi = 3.1415;
inline float lineDegrees(double radians) { return float(radians * 180 / linePi); }
inline double lineRadians(double degrees) { return degrees * linePi / 180; }

// The bit of a knob code in a mask of corners.
constexpr int knobBit(int code) { return 1 << code; }

// The ratio that asks constrainCornerToAspectRatio for a horizontal or
// vertical line.
inline constexpr float axisRatio = 999;

// The point of a corner (knob codes 3, 12, 15, 16) of a frame; any other
// code gives the origin.
Point lineCornerPoint(const Rect& frame, int corner);

// The size a line of `size` takes when its angle is rounded to the nearest
// 15 degrees and its length kept, each side rounded to a whole unit; with
// the ratio 999 the shorter side then becomes 0 (a tie counts as vertical).
Size lineAngleStep(Size size, float ratio);

// The frame of a straight line stepped as lineAngleStep says, the end
// opposite the moved corner kept where it is.
Rect lineFrameConstrained(const Rect& frame, int corner, float ratio);

// The frame of a line given the scale `to` in place of `from`, about its
// centre: each side grows by the ratio of the scales, except a side of 1 (a
// straight line's thickness), one whose old scale is 0, and one the ratio
// would make no finite number.
Rect lineFrameRescaled(const Rect& frame, Point from, Point to);

// The direction, in degrees, of a straight line's arrow head at a corner.
float lineArrowAngle(Size size, int corner);

// 3 and 12, 15 and 16 swap; any other code is its own opposite.
int lineOppositeCorner(int corner);

// The corners that get arrow heads: the start (arrow bit 1) and the end
// (bit 2). A start corner off the line's diagonal (only a damaged archive
// gives one) counts as its lower end. Unused places hold 0.
std::array<int, 2> lineArrowCorners(bool downhill, int startCorner, int arrow);

// After a corner move turned `moved` into `now`: the downhill bit turns over
// when the line went to the other diagonal, and the start corner follows the
// end it belongs to. Answers the downhill bit.
bool lineFollowCornerChange(int moved, int now, bool downhill, std::int32_t& startCorner);

// The corner arithmetic of the line family: the horizontal side of the
// corner follows the pointer and swaps sides when the width becomes 0 or
// less, the vertical side likewise with the height. Answers the new corner
// code (16 for 0); `crossedVertically` tells whether the height went
// through 0.
int lineMoveCorner(Rect& frame, int corner, Point p, bool* crossedVertically);

// Near a straight line: within twice the line width and 6 units of the
// (endless) line through the end points, inside the frame widened by the
// tolerance.
bool lineHitTest(const Rect& frame, bool downhill, float lineWidth, Point p);

// Where a stored corner is seen on the page once flips mirror the drawing
// (left to right 16 and 12, 3 and 15 swap; top to bottom 16 and 3, 12 and
// 15); the same turns a seen corner back.
int lineSeenCorner(int corner, bool flipH, bool flipV);

// A line spanned between two points: its frame, the corner it starts at and
// its diagonal, as stored for a drawing mirrored by the flips.
struct LineSpan {
    Rect frame;
    std::int32_t startCorner = 16;
    bool downhill = false;
};
// None when a point is no finite number.
std::optional<LineSpan> lineSpanning(Point first, Point second, bool firstIsStart, bool flipH, bool flipV);

// The two end points of a line as its knobs show them, and the corner of
// the first.
struct LineEndPoints {
    Point first;
    Point second;
    int firstCode = 16;
};
// The ends of the diagonal from the lower-left corner (16) when
// `fromLowerLeft`, else of the one from the upper-left corner (3).
LineEndPoints lineEndPoints(const Rect& frame, bool fromLowerLeft);

// Turning and scaling move a line's two end points about their middle (the
// frame of a line never turns): the line spanned again once its ends are
// scaled by `factors` and turned by `degrees`, its stored start corner
// (seen through the flips) kept at the end it belongs to. None when a point
// comes out no finite number.
std::optional<LineSpan> lineEndsMoved(const LineEndPoints& ends, int startCorner, Point factors, float degrees,
    bool flipH, bool flipV);

// A line's scales changed to `to`, when both are finite and neither is 0
// (otherwise nothing changes): the factors its ends then scale by, new over
// old, 1 where an old scale is 0 (only a damaged file gives one). None when
// the ends stay: nothing was taken, or a factor is no finite number.
std::optional<Point> lineChangeScales(float& xscale, float& yscale, Point to);
// The scales the changers of one scale or of both ask for: `x` or `y` in
// place of one of `scales`, or both times `factor`. None when the value is
// missing, 0 or no finite number.
std::optional<Point> lineScalesWithX(Point scales, const float* x);
std::optional<Point> lineScalesWithY(Point scales, const float* y);
std::optional<Point> lineScalesTimes(Point scales, const float* factor);
// Scales set outright (undo and redo of a scale): the frame rescaled about
// its centre as lineFrameRescaled says and the scales taken. False, and
// nothing changed, when a scale is no finite number.
bool lineSetScales(Rect& frame, float& xscale, float& yscale, Point to);

// The quarter-curve from one end to the other with both control points on
// the corner `up` picks: start, first control point, second control point,
// end.
std::array<Point, 4> quarterCurvePoints(const Rect& frame, bool downhill, bool up);
// The tangent direction at an end of a quarter-curve.
float quarterCurveArrowAngle(int corner, bool downhill, bool up);

} // namespace moldra
