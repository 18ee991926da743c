// Arithmetic shared by the line family: angles with the family's value of
// pi, the 15-degree steps, and the points of the corners.
#pragma once

#include "platform/geometry.h"

namespace moldra {

// The line family turns radians into degrees and back with pi taken as
// 3.1415, so that its angles and steps come out as they always have.
inline constexpr double linePi = 3.1415;
inline float lineDegrees(double radians) { return float(radians * 180 / linePi); }
inline double lineRadians(double degrees) { return degrees * linePi / 180; }

// The point of a corner (knob codes 3, 12, 15, 16) of a frame; any other
// code gives the origin.
Point lineCornerPoint(const Rect& frame, int corner);

// The size a line of `size` takes when its angle is rounded to the nearest
// 15 degrees and its length kept, each side rounded to a whole unit; with
// the ratio 999 the shorter side then becomes 0 (a tie counts as vertical).
Size lineAngleStep(Size size, float ratio);

} // namespace moldra
