#include "painter/ps_paint_chords.h"

#include "painter/ps_paint_lines_path.h"
#include "painter/ps_paint_path_walk.h"
#include "painter/ps_paint_thread_scratch.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace moldra {

namespace {

using namespace path_walk;

// The walk that cuts the curves into chords: their points gathered
// subpath by subpath, in vectors the thread keeps, then made into a path at
// once (chordsOf) or handed on as they are (chordPointsOf).
class CutIntoChords {
public:
    CutIntoChords(double within, qsizetype maxElements)
        : within_(within)
        , maxElements_(maxElements)
        , points_(scratch().points)
        , subpathEnds_(scratch().subpathEnds)
    {
        points_.clear();
        subpathEnds_.clear();
    }
    ~CutIntoChords()
    {
        releaseIfLarge(points_);
        releaseIfLarge(subpathEnds_);
    }
    CutIntoChords(const CutIntoChords&) = delete;
    CutIntoChords& operator=(const CutIntoChords&) = delete;

    void moveTo(QPointF p)
    {
        if (!room(1))
            return;
        if (!points_.empty())
            subpathEnds_.push_back(points_.size());
        points_.push_back(p);
    }
    void line(QPointF, QPointF to)
    {
        if (room(1))
            points_.push_back(to);
    }
    void curve(const Cubic& c)
    {
        const int pieces = curvePieces(c, within_);
        if (!room(pieces))
            return;
        for (int k = 1; k < pieces; ++k)
            points_.push_back(cubicPoint(c, double(k) / pieces));
        points_.push_back(c.p3);
    }
    void far(const Cubic& c)
    {
        leftCoarse_ = true;
        line(c.p0, c.p3);
    }
    void end() {}
    // Room for a few chords a curve without growing the vector again.
    void reserve(qsizetype elements) { points_.reserve(std::size_t(std::min<qsizetype>(4 * elements, maxElements_))); }

    // False where the chords passed the bound on elements. Then the points
    // cut, subpath by subpath.
    bool finish()
    {
        if (elements_ > maxElements_)
            return false;
        if (!points_.empty())
            subpathEnds_.push_back(points_.size());
        return true;
    }
    const std::vector<QPointF>& points() const { return points_; }
    const std::vector<std::size_t>& subpathEnds() const { return subpathEnds_; }
    bool leftCoarse() const { return leftCoarse_; }

private:
    struct Scratch {
        std::vector<QPointF> points;
        std::vector<std::size_t> subpathEnds;
    };
    static Scratch& scratch()
    {
        thread_local Scratch kept;
        return kept;
    }

    bool room(qsizetype more)
    {
        elements_ += more;
        return elements_ <= maxElements_;
    }

    double within_;
    qsizetype maxElements_;
    qsizetype elements_ = 0;
    bool leftCoarse_ = false;
    std::vector<QPointF>& points_;
    std::vector<std::size_t>& subpathEnds_;
};

} // namespace

// The chords of n pieces stray at most 3/4 of the control polygon's largest
// second difference over n squared. (Bounded, for a curve of no finite size;
// such a one is refused by the bounds on coordinates.)
int curvePieces(const path_walk::Cubic& c, double within)
{
    const QPointF d1 = c.p0 - 2 * c.p1 + c.p2, d2 = c.p1 - 2 * c.p2 + c.p3;
    // (Lengths squared compared: no hypot, which costs a page of curves
    // measurably.)
    const double spread = std::sqrt(std::max(d1.x() * d1.x() + d1.y() * d1.y(), d2.x() * d2.x() + d2.y() * d2.y()));
    const double pieces = std::ceil(std::sqrt(0.75 * spread / within));
    return int(std::clamp(std::isfinite(pieces) ? pieces : 1.0, 1.0, 1024.0));
}

QPointF cubicPoint(const path_walk::Cubic& c, double t)
{
    const double u = 1 - t;
    return u * u * u * c.p0 + 3 * u * u * t * c.p1 + 3 * u * t * t * c.p2 + t * t * t * c.p3;
}

namespace {

bool curved(const QPainterPath& path)
{
    for (int i = 0; i < path.elementCount(); ++i) {
        if (path.elementAt(i).isCurveTo())
            return true;
    }
    return false;
}

// Walks the path's curves into chords for `cutting`.
void cut(const QPainterPath& path, const std::optional<QRectF>& area, CutIntoChords& cutting)
{
    cutting.reserve(path.elementCount());
    if (area) {
        walk(path, *area, std::max({ area->width(), area->height(), 64.0 }), cutting);
    } else {
        // Finite, so that the rectangle's sides are.
        constexpr double far = std::numeric_limits<double>::max() / 4;
        walk(path, QRectF(QPointF(-far, -far), QPointF(far, far)), std::numeric_limits<double>::infinity(), cutting);
    }
}

} // namespace

void appendElementsOf(const QPainterPath& path, ChordPoints* into)
{
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.isMoveTo() && i > 0)
            into->subpathEnds.push_back(into->points.size());
        into->points.emplace_back(e.x, e.y);
    }
    if (!into->points.empty())
        into->subpathEnds.push_back(into->points.size());
}

std::optional<PathChords> chordsOf(
    const QPainterPath& path, double within, const std::optional<QRectF>& area, qsizetype maxElements)
{
    // Lines alone are kept as they are (the path shared, not copied).
    if (!curved(path)) {
        if (path.elementCount() > maxElements)
            return std::nullopt;
        return PathChords { path, false };
    }
    CutIntoChords cutting(within, maxElements);
    cut(path, area, cutting);
    if (!cutting.finish())
        return std::nullopt;
    PathChords chords { linesPath(cutting.points(), cutting.subpathEnds(), false), cutting.leftCoarse() };
    chords.path.setFillRule(path.fillRule());
    return chords;
}

bool chordPointsOf(const QPainterPath& path, double within, const std::optional<QRectF>& area, qsizetype maxElements,
    ChordPoints* into)
{
    into->points.clear();
    into->subpathEnds.clear();
    into->leftCoarse = false;
    if (!curved(path)) {
        if (path.elementCount() > maxElements)
            return false;
        appendElementsOf(path, into);
        return true;
    }
    CutIntoChords cutting(within, maxElements);
    cut(path, area, cutting);
    if (!cutting.finish())
        return false;
    into->leftCoarse = cutting.leftCoarse();
    // (A point QPainterPath refuses: the path's own elements.)
    if (!linesPathPoints(cutting.points(), cutting.subpathEnds(), &into->points, &into->subpathEnds))
        appendElementsOf(linesPath(cutting.points(), cutting.subpathEnds(), false), into);
    return true;
}

} // namespace moldra
