/*
 * Thins a freehand line by dropping the points where it hardly turns. pointVectorsOf builds one
 * node per point and gives the interior ones their neighbours; reducePointsList then takes nodes
 * out, smallest turn first. Each removal goes back through setNextPoint and setPrevPoint, so the
 * neighbours' deltas fit the shorter list. Nearness depends on the current zoom, so the same
 * points can thin differently at another zoom.
 */
#include "effects/point_vector.h"
#include "effects/meta_graphic_support.h"

#include <cmath>
#include <cstdint>
#include <numbers>
#include <queue>

namespace moldra {

using namespace effects_detail;

PointVector& PointVector::setPointXY(float x, float y)
{
    point_ = Point(x, y);
    return *this;
}

float PointVector::vectorFromTo(const Point* a, const Point* b)
{
    if (!a || !b)
        return 0;
    const float dx = b->x - a->x;
    // A narrower step would divide by almost nothing, so it counts as vertical and only the sign
    // of the height difference decides.
    if (std::fabs(dx) >= 0.00001f)
        return std::atan((b->y - a->y) / dx);
    return b->y > a->y ? std::numbers::pi_v<float> / 2 : -std::numbers::pi_v<float> / 2;
}

bool PointVector::pointsTooClose() const
{
    // Page units for 8 screen pixels: at zoom 2, a point within 4 units on both axes is close.
    const float near = 8 / applicationZoom();
    return std::fabs(prev_.x - point_.x) <= near && std::fabs(prev_.y - point_.y) <= near;
}

PointVector& PointVector::recalcVectors()
{
    vector_ = vectorFromTo(&prev_, &point_);
    skipVector_ = vectorFromTo(&prev_, &next_);
    // Needs both directions renewed first. From (0, 0) by (10, 0) to (20, 1) at zoom 1 they are 0
    // and about 0.05, so delta is 0.05, under the cut-off.
    delta_ = pointsTooClose() ? 0 : std::fabs(vector_ - skipVector_);
    return *this;
}

void PointVector::calcVectorPrevPointNextPoint(const Point* prev, Point next)
{
    // A null prev keeps the previous point already stored.
    if (prev)
        prev_ = *prev;
    next_ = next;
    recalcVectors();
}

PointVector& PointVector::calcVectorPrevPointXYNextPointXY(float px, float py, float nx, float ny)
{
    prev_ = Point(px, py);
    next_ = Point(nx, ny);
    return recalcVectors();
}

void PointVector::setNextPoint(Point p)
{
    next_ = p;
    recalcVectors();
}

void PointVector::setPrevPoint(Point p)
{
    prev_ = p;
    recalcVectors();
}

std::vector<PointVector> pointVectorsOf(const std::vector<Point>& points)
{
    std::vector<PointVector> nodes(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        nodes[i].setPoint(points[i]);
        // The end nodes lack a neighbour and stay at delta 0 here, which is why reducePointsList
        // must keep them out of its heap.
        if (i > 0 && i + 1 < points.size())
            nodes[i].calcVectorPrevPointXYNextPointXY(points[i - 1].x, points[i - 1].y, points[i + 1].x,
                points[i + 1].y);
    }
    return nodes;
}

void reducePointsList(std::vector<PointVector>& nodes)
{
    const std::size_t n = nodes.size();
    if (n <= 2)
        return;
    // Neighbours still in the list, and a stamp that tells a node's
    // current entry in the heap from the ones a change made stale.
    std::vector<std::size_t> before(n), after(n);
    std::vector<std::uint32_t> stamp(n, 0);
    std::vector<bool> gone(n, false);
    for (std::size_t i = 0; i < n; ++i) {
        before[i] = i - 1; // wraps for the first node, which is never asked
        after[i] = i + 1;
    }
    struct Entry {
        float delta;
        std::size_t index;
        std::uint32_t stamp;
    };
    // The smallest delta first, the earliest node among equal ones.
    auto later = [](const Entry& a, const Entry& b) {
        return a.delta > b.delta || (a.delta == b.delta && a.index > b.index);
    };
    std::priority_queue<Entry, std::vector<Entry>, decltype(later)> heap(later);
    for (std::size_t i = 1; i + 1 < n; ++i)
        heap.push({ nodes[i].delta(), i, 0 });

    while (!heap.empty()) {
        const Entry top = heap.top();
        heap.pop();
        if (gone[top.index] || top.stamp != stamp[top.index])
            continue;
        // The heap yields the smallest current delta, so once that is over the cut-off no
        // remaining node can qualify.
        if (top.delta > kSmoothingCutOffAngle)
            break;
        // Only interior nodes enter the heap, so p and q are valid indices.
        const std::size_t i = top.index, p = before[i], q = after[i];
        gone[i] = true;
        after[p] = q;
        before[q] = p;
        nodes[p].setNextPoint(nodes[q].point());
        nodes[q].setPrevPoint(nodes[p].point());
        for (std::size_t j : { p, q }) {
            if (j == 0 || j + 1 == n)
                continue;
            // Raising the stamp outdates j's older entries, which are skipped when popped.
            ++stamp[j];
            heap.push({ nodes[j].delta(), j, stamp[j] });
        }
    }
    std::vector<PointVector> kept;
    kept.reserve(n);
    for (std::size_t i = 0; i < n; ++i)
        if (!gone[i])
            kept.push_back(nodes[i]);
    nodes = std::move(kept);
}

} // namespace moldra
