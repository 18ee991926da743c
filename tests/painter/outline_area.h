// The area a path's outlines hold, for tests that check coverage against
// the geometry.
#pragma once

#include <QPainterPath>
#include <QPolygonF>

#include <cmath>

namespace moldra::test {

// The area the outlines hold, where they do not overlap and holes run the
// other way round from what holds them.
inline double areaOf(const QPainterPath& path)
{
    double twice = 0;
    for (const QPolygonF& polygon : path.toFillPolygons())
        for (qsizetype i = 0; i < polygon.size(); ++i) {
            const QPointF a = polygon[i], b = polygon[(i + 1) % polygon.size()];
            twice += a.x() * b.y() - b.x() * a.y();
        }
    return std::abs(twice) / 2;
}

} // namespace moldra::test
