// One point of a traced contour, as the bitmap tracer hands its contours to
// the point paths (MPolyLine::initPointsList, MPolyBez::initPointsList): the
// user-path operator of the point and up to three points in page
// coordinates. A lineto or moveto record uses its first point; a curveto
// record holds, in this order, the in-handle, the anchor and the out-handle.
#pragma once

#include "platform/geometry.h"

#include <array>
#include <cstdint>

namespace moldra {

struct PointOp {
    std::uint8_t operation = 3;
    std::array<Point, 3> points {};
};

} // namespace moldra
