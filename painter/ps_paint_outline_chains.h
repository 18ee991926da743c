// An outline's edges joined into chains that run one way down, as the
// scan converters that sum area cells row by row walk them.
#pragma once

#include "painter/ps_paint_thread_scratch.h"

#include <QPainterPath>
#include <QPointF>
#include <QRectF>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace moldra::coverage {

// A point of an outline, with the slope (x per y) of the edge from it to
// the next point of its chain.
struct ChainPoint {
    double x = 0;
    double y = 0;
    double slope = 0;
};

// A run of one outline's edges that goes one way in y, its points top to
// bottom: two chains change order only where they cross, so a row is cut
// where chains end or cross rather than at each edge's end.
struct Chain {
    // Its top point, then the first point of its edge at the sweep's place
    // (the sweep only goes down).
    std::uint32_t first = 0;
    std::uint32_t last = 0; // its bottom point
    double top = 0;
    double bottom = 0;
    int outline = 0;
    // +1 where the outline runs down, -1 up: what crossing it adds to the
    // outline's winding.
    int direction = 0;
};

// Lays the parts of the closed ring `ring` on the far side of the vertical
// line x = `at` from `kept` (+1: the right is kept, -1: the left) along
// that line, each point moved across to it: every point on the kept side is
// wound as it was, and what lay beyond runs straight up and down the line.
inline void foldOntoVertical(std::vector<QPointF>& ring, std::vector<QPointF>& folded, double at, int kept)
{
    folded.clear();
    const std::size_t n = ring.size();
    const auto keeps = [&](QPointF p) { return kept * (p.x() - at) >= 0; };
    const auto add = [&](QPointF p) {
        if (folded.empty() || folded.back() != p)
            folded.push_back(p);
    };
    for (std::size_t i = 0; i < n; ++i) {
        const QPointF a = ring[i], b = ring[(i + 1) % n];
        add(keeps(a) ? a : QPointF(at, a.y()));
        if (keeps(a) != keeps(b))
            add(QPointF(at, a.y() + (at - a.x()) / (b.x() - a.x()) * (b.y() - a.y())));
    }
    ring.swap(folded);
}

// The chains of the `count` outlines `outlineOf(o)` gives (a path, or where
// that is null a rectangle along the axes) relative to `origin`, each
// subpath closed, their points added to `points`; false where an outline
// holds a curve.
// Beyond the row's ends (0 and `width`) only an outline's winding counts:
// its parts there are folded onto lines a pixel past them.
template<typename OutlineOf>
bool chainsOf(std::size_t count, OutlineOf&& outlineOf, QPointF origin, double width, std::vector<ChainPoint>& points,
    std::vector<Chain>& chains, std::vector<QPointF>& ring, std::vector<QPointF>& folded)
{
    const auto directionOf = [](QPointF from, QPointF to) {
        return to.y() > from.y() ? 1 : to.y() < from.y() ? -1 : 0;
    };
    // Chains of one closed subpath, begun where its direction turns so that
    // no chain runs on past the subpath's start.
    const auto addRing = [&](int outline) {
        if (ring.size() > 1 && ring.back() == ring.front())
            ring.pop_back();
        // Beyond the row's ends only an outline's winding counts: folded
        // onto lines a pixel past them, its edges there run straight down
        // and cross no other's, however many crossed there before.
        if (std::any_of(ring.begin(), ring.end(), [&](QPointF p) { return p.x() < -1 || p.x() > width + 1; })) {
            foldOntoVertical(ring, folded, -1, 1);
            foldOntoVertical(ring, folded, width + 1, -1);
            if (ring.size() > 1 && ring.back() == ring.front())
                ring.pop_back();
        }
        const std::size_t n = ring.size();
        if (n < 2)
            return;
        const auto edgeDirection = [&](std::size_t i) { return directionOf(ring[i % n], ring[(i + 1) % n]); };
        std::size_t start = n;
        for (std::size_t i = 0; i < n; ++i) {
            const int d = edgeDirection(i);
            if (d != 0 && d != edgeDirection(i + n - 1)) {
                start = i;
                break;
            }
        }
        if (start == n)
            return;
        Chain chain;
        bool open = false;
        const auto close = [&] {
            if (!open)
                return;
            open = false;
            chain.last = std::uint32_t(points.size() - 1);
            if (chain.direction < 0)
                std::reverse(points.begin() + chain.first, points.end());
            for (std::uint32_t i = chain.first; i < chain.last; ++i)
                points[i].slope = (points[i + 1].x - points[i].x) / (points[i + 1].y - points[i].y);
            chain.top = points[chain.first].y;
            chain.bottom = points[chain.last].y;
            chains.push_back(chain);
        };
        for (std::size_t k = 0; k < n; ++k) {
            const std::size_t i = (start + k) % n;
            const int d = edgeDirection(i);
            if (d == 0) {
                close();
                continue;
            }
            const QPointF to = ring[(i + 1) % n];
            if (!open || d != chain.direction) {
                close();
                open = true;
                chain = { std::uint32_t(points.size()), 0, 0, 0, outline, d };
                points.push_back({ ring[i].x(), ring[i].y(), 0 });
            }
            points.push_back({ to.x(), to.y(), 0 });
        }
        close();
        ring.clear();
    };
    for (std::size_t o = 0; o < count; ++o) {
        const auto [outline, rectangle] = outlineOf(o);
        ring.clear();
        if (!outline) {
            const QRectF r = rectangle.translated(-origin);
            ring.assign({ r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft() });
            addRing(int(o));
            continue;
        }
        const QPainterPath& path = *outline;
        const int elements = path.elementCount();
        for (int i = 0; i < elements; ++i) {
            const QPainterPath::Element e = path.elementAt(i);
            const QPointF point = QPointF(e.x, e.y) - origin;
            if (e.type == QPainterPath::MoveToElement) {
                addRing(int(o));
                ring.clear();
                ring.push_back(point);
            } else if (e.type == QPainterPath::LineToElement) {
                if (ring.empty() || ring.back() != point)
                    ring.push_back(point);
            } else {
                return false;
            }
        }
        addRing(int(o));
    }
    return true;
}

// Calls `piece(x0, x1, height)` for each part of a chain's edges within the
// strip [ya, yb], from its point `first` (at or above ya) to its point
// `last`: where the part stands at its top and its bottom, and how high it
// is.
template<typename Piece>
void forEachPieceWithin(
    const std::vector<ChainPoint>& points, std::uint32_t first, std::uint32_t last, double ya, double yb, Piece&& piece)
{
    for (std::uint32_t i = first; i < last && points[i].y < yb; ++i) {
        const ChainPoint& p = points[i];
        const double from = std::max(p.y, ya), to = std::min(points[i + 1].y, yb);
        if (to > from)
            piece(p.x + (from - p.y) * p.slope, p.x + (to - p.y) * p.slope, to - from);
    }
}

} // namespace moldra::coverage
