#include "painter/ps_paint_united_outlines.h"

#include "painter/ps_paint_convex_ring.h"
#include "painter/ps_paint_lines_path.h"

#include <clipper.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace moldra {

namespace {

using ClipperLib::cInt;
using ClipperLib::IntPoint;
using ClipperLib::Path;
using ClipperLib::Paths;

// Outlines united at once, before unions are united in pairs: few enough
// that the sides of each crossing the others' are few.
constexpr std::size_t kUnitedAtOnce = 4;

// Points to the whole numbers the clipper works in: as fine as a
// 1/16,384th of a pixel, within the range it computes in 64 bits.
struct Grid {
    double scale = 16384;

    explicit Grid(std::span<const QPainterPath* const> outlines)
    {
        double farthest = 1;
        for (const QPainterPath* outline : outlines) {
            const QRectF box = outline->controlPointRect();
            farthest = std::max({ farthest, std::abs(box.left()), std::abs(box.right()), std::abs(box.top()),
                std::abs(box.bottom()) });
        }
        while (scale > 1 / 1024.0 && farthest * scale >= double(ClipperLib::loRange))
            scale /= 2;
    }

    IntPoint pointOf(const QPointF& p) const
    {
        return IntPoint(cInt(std::llround(p.x() * scale)), cInt(std::llround(p.y() * scale)));
    }
};

// The subpaths of `outline`, as the clipper takes them. False where the
// outline holds a curve.
bool pathsOf(const QPainterPath& outline, const Grid& grid, Paths* paths)
{
    paths->clear();
    for (int i = 0; i < outline.elementCount(); ++i) {
        const QPainterPath::Element e = outline.elementAt(i);
        if (e.isCurveTo() || e.type == QPainterPath::CurveToDataElement)
            return false;
        if (e.isMoveTo() || paths->empty())
            paths->emplace_back();
        const IntPoint p = grid.pointOf(e);
        if (paths->back().empty() || paths->back().back() != p)
            paths->back().push_back(p);
    }
    // A subpath closed by a line back to its first point: the clipper closes
    // each itself.
    for (Path& path : *paths)
        if (path.size() > 1 && path.front() == path.back())
            path.pop_back();
    std::erase_if(*paths, [](const Path& path) { return path.size() < 3; });
    return true;
}

// What `subject` and `clip` cover, each by its nonzero winding, as
// outlines that do not overlap: outer ones winding the clipper's positive
// way, holes the other.
Paths unionOf(const Paths& subject, const Paths& clip)
{
    ClipperLib::Clipper clipper;
    clipper.AddPaths(subject, ClipperLib::ptSubject, true);
    clipper.AddPaths(clip, ClipperLib::ptClip, true);
    Paths united;
    clipper.Execute(ClipperLib::ctUnion, united, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    return united;
}

// An outline as the clipper takes it: subpaths winding once, the same way,
// round what the outline covers.
struct Piece {
    Paths paths;
    // One convex ring: it holds whatever its edges hold.
    bool convex = false;
    IntPoint least, most; // the corners of its box
};

// The outline's subpaths as outlines that wind once, the same way, round
// what the outline covers by its own nonzero winding, whichever way it ran:
// turned round where it is one convex ring, else united by the clipper.
void windOnce(const QPainterPath& outline, Piece* piece)
{
    Paths& paths = piece->paths;
    piece->convex = paths.size() == 1 && isConvexRing(outline);
    if (piece->convex) {
        if (!ClipperLib::Orientation(paths.front()))
            ClipperLib::ReversePath(paths.front());
    } else {
        paths = unionOf(paths, {});
    }
    piece->least = IntPoint(std::numeric_limits<cInt>::max(), std::numeric_limits<cInt>::max());
    piece->most = IntPoint(std::numeric_limits<cInt>::min(), std::numeric_limits<cInt>::min());
    for (const Path& path : paths)
        for (const IntPoint& p : path) {
            piece->least = IntPoint(std::min(piece->least.X, p.X), std::min(piece->least.Y, p.Y));
            piece->most = IntPoint(std::max(piece->most.X, p.X), std::max(piece->most.Y, p.Y));
        }
}

// Whether `inner` lies within `outer`, a convex ring winding the clipper's
// positive way: every point of it on the inner side of every edge of
// `outer` (then so is all it holds). Exact, in whole numbers.
bool holds(const Piece& outer, const Piece& inner)
{
    if (!outer.convex || inner.least.X < outer.least.X || inner.least.Y < outer.least.Y
        || inner.most.X > outer.most.X || inner.most.Y > outer.most.Y)
        return false;
    const Path& ring = outer.paths.front();
    for (std::size_t k = 0; k < ring.size(); ++k) {
        const IntPoint& from = ring[k];
        const IntPoint& to = ring[(k + 1) % ring.size()];
        const __int128 dx = to.X - from.X, dy = to.Y - from.Y;
        for (const Path& path : inner.paths)
            for (const IntPoint& p : path)
                if (dx * (p.Y - from.Y) - dy * (p.X - from.X) < 0)
                    return false;
    }
    return true;
}

// The pieces no neighbour within kNeighboursAsked holds wholly: a brush's
// pieces, far shorter than they are wide and growing and shrinking, mostly
// lie within a neighbour, and add nothing to the union. Of pieces that hold
// each other (the same), the last is kept; every piece left out so lies
// within one kept.
constexpr std::size_t kNeighboursAsked = 4;

std::vector<Piece> piecesShowing(std::vector<Piece> pieces)
{
    std::vector<bool> held(pieces.size(), false);
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        const std::size_t from = k > kNeighboursAsked ? k - kNeighboursAsked : 0;
        const std::size_t to = std::min(pieces.size(), k + kNeighboursAsked + 1);
        for (std::size_t j = from; j < to && !held[k]; ++j)
            held[k] = j != k && holds(pieces[j], pieces[k]) && (j > k || !holds(pieces[k], pieces[j]));
    }
    std::size_t kept = 0;
    for (std::size_t k = 0; k < pieces.size(); ++k)
        if (!held[k] && kept++ != k)
            pieces[kept - 1] = std::move(pieces[k]);
    pieces.resize(kept);
    return pieces;
}

// The union of `pieces[first]` to `pieces[last - 1]`.
Paths unitedBetween(const std::vector<Piece>& pieces, std::size_t first, std::size_t last)
{
    if (last - first <= kUnitedAtOnce) {
        Paths all;
        for (std::size_t k = first; k < last; ++k)
            all.insert(all.end(), pieces[k].paths.begin(), pieces[k].paths.end());
        return unionOf(all, {});
    }
    const std::size_t middle = first + (last - first) / 2;
    return unionOf(unitedBetween(pieces, first, middle), unitedBetween(pieces, middle, last));
}

} // namespace

std::optional<QPainterPath> unitedOutlines(std::span<const QPainterPath* const> outlines)
{
    const Grid grid(outlines);
    std::vector<Piece> pieces;
    pieces.reserve(outlines.size());
    for (const QPainterPath* outline : outlines) {
        Piece piece;
        if (!pathsOf(*outline, grid, &piece.paths))
            return std::nullopt;
        if (piece.paths.empty())
            continue;
        windOnce(*outline, &piece);
        pieces.push_back(std::move(piece));
    }
    pieces = piecesShowing(std::move(pieces));
    std::vector<QPointF> points;
    std::vector<std::size_t> ends;
    if (!pieces.empty())
        for (const Path& path : unitedBetween(pieces, 0, pieces.size())) {
            for (const IntPoint& p : path)
                points.emplace_back(double(p.X) / grid.scale, double(p.Y) / grid.scale);
            ends.push_back(points.size());
        }
    QPainterPath united = linesPath(points, ends, true);
    united.setFillRule(Qt::WindingFill);
    return united;
}

} // namespace moldra
