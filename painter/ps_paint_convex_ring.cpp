/*
 * Walks the edges once round to the first point, failing at a curve, a second subpath or a turn
 * the other way. A ring wound twice also turns one way, so changes between up and down are counted
 * too.
 */
#include "painter/ps_paint_convex_ring.h"

namespace moldra {

bool isConvexRing(const QPainterPath& outline)
{
    const int elements = outline.elementCount();
    if (elements < 3 || outline.elementAt(0).type != QPainterPath::MoveToElement)
        return false;
    QPointF previous = outline.elementAt(0), edge;
    QPointF firstEdge;
    int turn = 0;
    const auto turnsWith = [&](QPointF from, QPointF to) {
        const double cross = from.x() * to.y() - from.y() * to.x();
        // Parallel edges pass where the second runs on, not where it doubles back.
        if (cross == 0)
            return QPointF::dotProduct(from, to) > 0;
        const int sign = cross > 0 ? 1 : -1;
        if (turn == 0)
            turn = sign;
        return sign == turn;
    };
    UpDownTurns upDown;
    for (int i = 1; i <= elements; ++i) {
        QPointF point;
        if (i < elements) {
            const QPainterPath::Element e = outline.elementAt(i);
            if (e.type != QPainterPath::LineToElement)
                return false;
            point = e;
        } else {
            point = outline.elementAt(0);
        }
        const QPointF next = point - previous;
        // Also skips the closing edge of an outline that already ends on its first point.
        if (next.isNull())
            continue;
        if (firstEdge.isNull())
            firstEdge = next;
        else if (!turnsWith(edge, next))
            return false;
        upDown.along(next.y());
        edge = next;
        previous = point;
    }
    // The corner at the first point is tested only here; a pentagram counts 4 and fails.
    return !firstEdge.isNull() && turnsWith(edge, firstEdge) && upDown.count() == 2;
}

} // namespace moldra
