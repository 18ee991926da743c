#include "painter/ps_paint_lines_path.h"

#include <QPolygonF>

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
    // Each subpath's points as lineTo keeps them, added with addPolygon
    // (a moveTo of the first, the others appended as they stand), kept by
    // the thread from one path to the next.
    thread_local QPolygonF kept;
    QPainterPath path;
    path.reserve(int(points.size() + subpathEnds.size()));
    qsizetype lines = 0;
    std::size_t begin = 0;
    for (const std::size_t end : subpathEnds) {
        if (end == begin)
            continue;
        // Written in place, the polygon sized once for every point.
        kept.resize(qsizetype(end - begin));
        QPointF* const into = kept.data();
        qsizetype count = 0;
        for (std::size_t i = begin; i < end; ++i) {
            const QPointF p = points[i];
            if (!taken(p))
                return madePointByPoint(points, subpathEnds, closeEach);
            if (count == 0 || p != into[count - 1])
                into[count++] = p;
        }
        kept.resize(count);
        lines += count - 1;
        path.addPolygon(kept);
        if (closeEach)
            path.closeSubpath();
        begin = end;
    }
    if (kept.capacity() > 4096)
        kept = QPolygonF();
    // lineTo marks a path convex (which QPainter's fill heeds) where its
    // line leaves it three or four elements long, and nothing unmarks it;
    // addPolygon marks nothing. A path of fewer than four lines (at most
    // four elements when its last line was added) is made by the calls.
    if (lines < 4)
        return madePointByPoint(points, subpathEnds, closeEach);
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
