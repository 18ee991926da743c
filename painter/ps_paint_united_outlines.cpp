#include "painter/ps_paint_united_outlines.h"

#include "painter/ps_paint_convex_ring.h"
#include "painter/ps_paint_lines_path.h"

#include <clipper.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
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
    // One convex ring, winding the clipper's positive way: it holds
    // whatever its corners hold.
    bool convex = false;
    IntPoint least, most; // the corners of its box
};

// Exact in 64 bits: the grid keeps every point within the clipper's range
// of a 2^30th, so differences stay within 2^31 and each product within 2^62.
std::int64_t cross(const IntPoint& from, const IntPoint& to, const IntPoint& point)
{
    return (to.X - from.X) * (point.Y - from.Y) - (to.Y - from.Y) * (point.X - from.X);
}

// Whether `ring` (no two points after one another the same) turns one way,
// the clipper's positive way, through one whole turn: it goes from down to
// up and back twice, and no corner turns back the other way or along the
// edge it came by.
bool turnsOnceThePositiveWay(const Path& ring)
{
    const std::size_t n = ring.size();
    if (n < 3)
        return false;
    UpDownTurns upDown;
    for (std::size_t k = 0; k < n; ++k) {
        const IntPoint& a = ring[k];
        const IntPoint& b = ring[(k + 1) % n];
        const IntPoint& c = ring[(k + 2) % n];
        const std::int64_t turn = cross(a, b, c);
        if (turn < 0 || (turn == 0 && (b.X - a.X) * (c.X - b.X) + (b.Y - a.Y) * (c.Y - b.Y) <= 0))
            return false;
        upDown.along(b.Y - a.Y);
    }
    return upDown.count() == 2;
}

// The outline's subpaths as outlines that wind once, the same way, round
// what the outline covers by its own nonzero winding, whichever way it ran:
// turned round where it is one convex ring, else united by the clipper.
void windOnce(Piece* piece)
{
    Paths& paths = piece->paths;
    if (paths.size() == 1 && !ClipperLib::Orientation(paths.front()))
        ClipperLib::ReversePath(paths.front());
    piece->convex = paths.size() == 1 && turnsOnceThePositiveWay(paths.front());
    if (!piece->convex)
        paths = unionOf(paths, {});
    piece->least = IntPoint(std::numeric_limits<cInt>::max(), std::numeric_limits<cInt>::max());
    piece->most = IntPoint(std::numeric_limits<cInt>::min(), std::numeric_limits<cInt>::min());
    for (const Path& path : paths)
        for (const IntPoint& p : path) {
            piece->least = IntPoint(std::min(piece->least.X, p.X), std::min(piece->least.Y, p.Y));
            piece->most = IntPoint(std::max(piece->most.X, p.X), std::max(piece->most.Y, p.Y));
        }
}

// Whether `point` lies within `ring` (turnsOnceThePositiveWay), or on its
// edge: within the fan of corners seen from its first corner, and on the
// inner side of the edge closing the wedge it falls in.
bool within(const Path& ring, const IntPoint& point)
{
    const IntPoint& apex = ring.front();
    const std::size_t n = ring.size();
    if (cross(apex, ring[1], point) < 0 || cross(apex, ring[n - 1], point) > 0)
        return false;
    // The last corner k with `point` on the inner side of apex -> ring[k].
    std::size_t low = 1, high = n - 1;
    while (high - low > 1) {
        const std::size_t middle = (low + high) / 2;
        if (cross(apex, ring[middle], point) >= 0)
            low = middle;
        else
            high = middle;
    }
    return cross(ring[low], ring[low + 1], point) >= 0;
}

bool boxesMeet(const Piece& a, const Piece& b)
{
    return a.least.X <= b.most.X && b.least.X <= a.most.X && a.least.Y <= b.most.Y && b.least.Y <= a.most.Y;
}

// What is left of `piece`, one convex ring, where the part of it `outer`
// (a convex piece) holds is cut away: each point of it within `outer` with
// both its neighbours within too is left out. The ring then runs straight
// from the first to the last of each such stretch, and what it no longer
// holds lies within `outer` (all its corners do, and `outer` is convex).
// The ring left stays convex. False where `outer` holds all of it.
bool cutAwayWithin(const Piece& outer, Path& piece)
{
    const std::size_t n = piece.size();
    thread_local std::vector<char> inside;
    inside.assign(n, 0);
    bool all = true, any = false;
    for (std::size_t k = 0; k < n; ++k) {
        const IntPoint& p = piece[k];
        inside[k] = p.X >= outer.least.X && p.X <= outer.most.X && p.Y >= outer.least.Y && p.Y <= outer.most.Y
            && within(outer.paths.front(), p);
        all = all && inside[k];
        any = any || inside[k];
    }
    if (all)
        return false;
    if (!any)
        return true;
    std::size_t kept = 0;
    for (std::size_t k = 0; k < n; ++k) {
        const bool cut = inside[(k + n - 1) % n] && inside[k] && inside[(k + 1) % n];
        if (!cut)
            piece[kept++] = piece[k];
    }
    piece.resize(kept);
    return true;
}

// The pieces as the union needs them: a brush's pieces, far shorter than
// they are wide and growing and shrinking, lie mostly within the pieces
// after them. Of each piece, what one of the kNeighboursAsked after it holds
// is cut away (a piece wholly held is left out): each point so taken away
// lies within a later piece as it was, and so, in turn, within what is
// left of some piece after it; the last is left whole. The union is the
// same, made of fewer points.
constexpr std::size_t kNeighboursAsked = 4;

std::vector<Piece> piecesShowing(std::vector<Piece> pieces)
{
    std::size_t kept = 0;
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        Piece& piece = pieces[k];
        bool showing = true;
        const std::size_t last = std::min(pieces.size(), k + kNeighboursAsked + 1);
        for (std::size_t j = k + 1; j < last && showing; ++j) {
            const Piece& later = pieces[j];
            if (!later.convex || !boxesMeet(later, piece))
                continue;
            if (piece.convex)
                showing = cutAwayWithin(later, piece.paths.front());
            else
                showing = !std::all_of(piece.paths.begin(), piece.paths.end(), [&](const Path& path) {
                    return std::all_of(
                        path.begin(), path.end(), [&](const IntPoint& p) { return within(later.paths.front(), p); });
                });
        }
        if (showing && kept++ != k)
            pieces[kept - 1] = std::move(piece);
    }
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
        windOnce(&piece);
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
