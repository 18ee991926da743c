// What the trace panel makes of a traced path: its point records and the
// graphic.
//
// The tracer reports a curve as its two control points and its end. The
// point paths keep, for each point, the handle coming in, the anchor and the
// handle going out (effects/point_op.h), so a curve's first control point
// belongs to the point it starts from: that point's record carries it as its
// out-handle (becoming a curve record whose in-handle is its anchor, which
// draws its own segment unchanged), and the curve's record holds the second
// control point as its in-handle.
#pragma once

#include "effects/point_op.h"
#include "platform/geometry.h"

#include <memory>
#include <vector>

namespace moldra {

class Graphic;

// A new list of one moveto record.
void startTracedPath(std::vector<PointOp>& list, Point p);
void appendTracedLine(std::vector<PointOp>& list, Point p);
void appendTracedCurve(std::vector<PointOp>& list, Point control1, Point control2, Point end);

// getTheGraphic: none for a list of at most one record; an MPolyBez when a
// record after the first is a curve, otherwise an MPolyLine; with `fill`,
// filled with the grey (0 black, 1 white); closed or open; none when it is
// not bigEnough.
std::shared_ptr<Graphic> getTheGraphic(const std::vector<PointOp>& list, bool closed, bool fill, float grey);

} // namespace moldra
