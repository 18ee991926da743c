#include "painter/ps_paint_lines_path.h"

#include "painter/ps_paint_thread_scratch.h"

#include <QPolygonF>

#include <algorithm>
#include <cmath>

namespace moldra {

namespace {

// Whether QPainterPath takes the point (it refuses one with a coordinate
// that is no finite number or lies past 1e128).
bool taken(QPointF p)
{
    return std::fabs(p.x()) < 1e128 && std::fabs(p.y()) < 1e128;
}

QPainterPath madePointByPoint(
    std::span<const QPointF> points, std::span<const std::size_t> subpathEnds, bool closeEach)
{
    QPainterPath path;
    path.reserve(int(points.size() + subpathEnds.size()));
    std::size_t begin = 0;
    for (const std::size_t end : subpathEnds) {
        if (end == begin)
            continue;
        path.moveTo(points[begin]);
        for (std::size_t i = begin + 1; i < end; ++i)
            path.lineTo(points[i]);
        if (closeEach)
            path.closeSubpath();
        begin = end;
    }
    return path;
}

} // namespace

QPainterPath linesPath(std::span<const QPointF> points, std::span<const std::size_t> subpathEnds, bool closeEach)
{
    // The points lineTo keeps, in vectors the thread keeps from one path to
    // the next, and each subpath of them added with addPolygon (a moveTo of
    // the first, the others appended as they stand).
    struct Kept {
        std::vector<QPointF> points;
        std::vector<std::size_t> ends;
        QPolygonF subpath;
    };
    thread_local Kept kept;
    // lineTo marks a path convex (which QPainter's fill heeds) where its
    // line leaves it three or four elements long, and nothing unmarks it;
    // addPolygon marks nothing. A path of fewer than four lines (at most
    // four elements when its last line was added), and one with a point
    // QPainterPath refuses, is made by the calls.
    if (!linesPathPoints(points, subpathEnds, &kept.points, &kept.ends)
        || kept.points.size() < kept.ends.size() + 4)
        return madePointByPoint(points, subpathEnds, closeEach);
    QPainterPath path;
    path.reserve(int(kept.points.size() + kept.ends.size()));
    std::size_t begin = 0;
    for (const std::size_t end : kept.ends) {
        kept.subpath.resize(qsizetype(end - begin));
        std::copy(kept.points.begin() + std::ptrdiff_t(begin), kept.points.begin() + std::ptrdiff_t(end),
            kept.subpath.begin());
        path.addPolygon(kept.subpath);
        if (closeEach)
            path.closeSubpath();
        begin = end;
    }
    releaseIfLarge(kept.points);
    releaseIfLarge(kept.ends);
    if (std::size_t(kept.subpath.capacity()) * sizeof(QPointF) > kMostKeptScratchBytes)
        kept.subpath = QPolygonF();
    return path;
}

bool linesPathPoints(std::span<const QPointF> points, std::span<const std::size_t> subpathEnds,
    std::vector<QPointF>* keptPoints, std::vector<std::size_t>* keptEnds)
{
    keptPoints->clear();
    keptEnds->clear();
    std::size_t begin = 0;
    for (const std::size_t end : subpathEnds) {
        if (end == begin)
            continue;
        // A moveTo moves a moveTo that ends the path rather than add one.
        const std::size_t lastBegin = keptEnds->size() > 1 ? (*keptEnds)[keptEnds->size() - 2] : 0;
        if (!keptEnds->empty() && keptEnds->back() - lastBegin == 1) {
            keptPoints->pop_back();
            keptEnds->pop_back();
        }
        const std::size_t first = keptPoints->size();
        for (std::size_t i = begin; i < end; ++i) {
            const QPointF p = points[i];
            if (!taken(p)) {
                keptPoints->clear();
                keptEnds->clear();
                return false;
            }
            if (keptPoints->size() == first || p != keptPoints->back())
                keptPoints->push_back(p);
        }
        keptEnds->push_back(keptPoints->size());
        begin = end;
    }
    return true;
}

} // namespace moldra
