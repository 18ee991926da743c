// PointVector: one node of the list that the scribble smoothing thins out
// (MBezier::interpolateBezierFrom). A node stands for one point of the
// freehand line and knows the points of its neighbours still in the list;
// `delta` says how much leaving it out would turn the line: the difference
// between the direction from the previous point to this one and the
// direction from the previous point straight to the next, or 0 when this
// point lies within 8 screen pixels of the previous one on both axes.
//
// reducePointsList removes, one at a time, the interior node with the
// smallest delta (the first on ties) while that delta is at most the
// cut-off angle; each removal gives the two neighbours each other's points.
// The first and last nodes always stay. It keeps the nodes in a heap, so a
// line of 10,000 points thins in a few milliseconds, with the result of the
// one-node-at-a-time rule.
#pragma once

#include "platform/geometry.h"

#include <vector>

namespace moldra {

class PointVector {
public:
    // All fields zero.
    PointVector() = default;

    Point point() const { return point_; }
    void setPoint(Point p) { point_ = p; }
    PointVector& setPointXY(float x, float y);
    float delta() const { return delta_; }
    float vector() const { return vector_; }
    float skipVector() const { return skipVector_; }
    Point prev() const { return prev_; }
    Point next() const { return next_; }

    // The direction from a to b as the slope's angle in radians (-π/2 to
    // π/2): +π/2 straight up, -π/2 straight down (or for equal points).
    static float vectorFromTo(const Point* a, const Point* b);
    // This point lies within 8 / zoom of the previous one on both axes.
    bool pointsTooClose() const;
    // vector, skipVector and delta from the three points.
    PointVector& recalcVectors();
    void calcVectorPrevPointNextPoint(const Point* prev, Point next);
    PointVector& calcVectorPrevPointXYNextPointXY(float px, float py, float nx, float ny);
    void setNextPoint(Point p);
    void setPrevPoint(Point p);

private:
    Point point_;
    Point prev_;
    Point next_;
    float vector_ = 0;
    float skipVector_ = 0;
    float delta_ = 0;
};

// The angle at and below which a node is removed: 8 degrees.
inline constexpr float kSmoothingCutOffAngle = 0.13962634f;

// The nodes of the points in order, each interior node knowing its
// neighbours.
std::vector<PointVector> pointVectorsOf(const std::vector<Point>& points);
// Removes nodes until no interior node has a delta at or below the cut-off.
void reducePointsList(std::vector<PointVector>& nodes);

} // namespace moldra
