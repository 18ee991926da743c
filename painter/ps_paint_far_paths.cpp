#include "painter/ps_paint_far_paths.h"

#include <QPolygonF>

#include <array>
#include <functional>

namespace moldra {

QPainterPath pathWithinForFill(const QPainterPath& path, const QRectF& area)
{
    QPainterPath box;
    box.addRect(area);
    QPainterPath within = path.intersected(box);
    within.setFillRule(path.fillRule());
    return within;
}

namespace {

// A closed polygon cut to the rectangle, one side after another
// (Sutherland-Hodgman): a polygon again, its new edges on the sides.
QPolygonF polygonWithin(const QPolygonF& polygon, const QRectF& area)
{
    using Inside = std::function<bool(const QPointF&)>;
    using Cross = std::function<QPointF(const QPointF&, const QPointF&)>;
    const auto atX = [](const QPointF& a, const QPointF& b, double x) {
        return QPointF(x, a.y() + (b.y() - a.y()) * (x - a.x()) / (b.x() - a.x()));
    };
    const auto atY = [](const QPointF& a, const QPointF& b, double y) {
        return QPointF(a.x() + (b.x() - a.x()) * (y - a.y()) / (b.y() - a.y()), y);
    };
    const double left = area.left(), right = area.right(), top = area.top(), bottom = area.bottom();
    const std::array<std::pair<Inside, Cross>, 4> sides { {
        { [=](const QPointF& p) { return p.x() >= left; }, [=](const QPointF& a, const QPointF& b) { return atX(a, b, left); } },
        { [=](const QPointF& p) { return p.x() <= right; }, [=](const QPointF& a, const QPointF& b) { return atX(a, b, right); } },
        { [=](const QPointF& p) { return p.y() >= top; }, [=](const QPointF& a, const QPointF& b) { return atY(a, b, top); } },
        { [=](const QPointF& p) { return p.y() <= bottom; }, [=](const QPointF& a, const QPointF& b) { return atY(a, b, bottom); } },
    } };
    QPolygonF points = polygon;
    if (!points.isEmpty() && points.front() == points.back())
        points.removeLast();
    for (const auto& [inside, cross] : sides) {
        QPolygonF kept;
        for (qsizetype i = 0; i < points.size(); ++i) {
            const QPointF& from = points[(i + points.size() - 1) % points.size()];
            const QPointF& to = points[i];
            if (inside(to)) {
                if (!inside(from))
                    kept.append(cross(from, to));
                kept.append(to);
            } else if (inside(from)) {
                kept.append(cross(from, to));
            }
        }
        points = std::move(kept);
        if (points.isEmpty())
            break;
    }
    return points;
}

// The part of the segment from `a` to `b` inside the rectangle
// (Liang-Barsky), as parameters along it; false when none is.
bool segmentWithin(const QPointF& a, const QPointF& b, const QRectF& area, double* from, double* to)
{
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const std::array<double, 4> p { -dx, dx, -dy, dy };
    const std::array<double, 4> q { a.x() - area.left(), area.right() - a.x(), a.y() - area.top(),
        area.bottom() - a.y() };
    double t0 = 0, t1 = 1;
    for (std::size_t k = 0; k < 4; ++k) {
        if (p[k] == 0) {
            if (q[k] < 0)
                return false;
            continue;
        }
        const double t = q[k] / p[k];
        if (p[k] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    *from = t0;
    *to = t1;
    return true;
}

} // namespace

QPainterPath pathWithinForStroke(const QPainterPath& path, const QRectF& area)
{
    QPainterPath within;
    within.setFillRule(path.fillRule());
    for (const QPolygonF& subpath : path.toSubpathPolygons()) {
        if (subpath.size() > 2 && subpath.front() == subpath.back()) {
            const QPolygonF cut = polygonWithin(subpath, area);
            if (cut.size() > 1) {
                within.addPolygon(cut);
                within.closeSubpath();
            }
            continue;
        }
        // An open subpath: its pieces inside, each an open line of its own
        // where the path left the rectangle between them.
        bool drawing = false;
        for (qsizetype i = 1; i < subpath.size(); ++i) {
            const QPointF a = subpath[i - 1], b = subpath[i];
            double from = 0, to = 1;
            if (!segmentWithin(a, b, area, &from, &to)) {
                drawing = false;
                continue;
            }
            const QPointF start = a + (b - a) * from, end = a + (b - a) * to;
            if (!drawing || from > 0)
                within.moveTo(start);
            within.lineTo(end);
            drawing = to >= 1;
        }
    }
    return within;
}

} // namespace moldra
