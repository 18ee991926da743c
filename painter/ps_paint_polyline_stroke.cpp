#include "painter/ps_paint_polyline_stroke.h"

#include "painter/ps_paint_lines_path.h"
#include "painter/ps_paint_thread_scratch.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>
#include <vector>

namespace moldra {

namespace {

struct Chord {
    QPointF from, to;
    // Of unit length.
    QPointF direction;
    double length;

    Chord reversed() const { return { to, from, -direction, length }; }
};

// The left of `direction`, `length` long (turned a quarter towards y from x).
QPointF normal(QPointF direction, double length) { return QPointF(-direction.y(), direction.x()) * length; }

// `v` turned by the angle whose cosine and sine are given, away from the
// left (the way from a side's normal to its direction).
QPointF turnedRight(QPointF v, double cosine, double sine)
{
    return QPointF(v.x() * cosine + v.y() * sine, -v.x() * sine + v.y() * cosine);
}

// What outlining a stroke works in, kept from stroke to stroke on each
// thread: a page's first reading outlines thousands of narrow strokes of a
// few dozen chords each, and making these vectors again (and growing them
// point by point) for every stroke was a good part of what outlining cost,
// spent in the allocator. Each thread keeps its own, so threads reading at
// once share nothing; what a stroke of many chords grew them to is given
// back when it is done (releaseIfLarge), so that a thread keeps little
// between readings.
struct OutlineScratch {
    // The subpath's points, coincident ones made one, and which are corners.
    std::vector<QPointF> points;
    std::vector<char> corners;
    std::vector<Chord> chords;
    // The outline's rings one after another, and where each ends: the
    // outline is made once they are all known, its room reserved once.
    std::vector<QPointF> rings;
    std::vector<std::size_t> ringEnds;

    // A stroke of a few hundred chords keeps its room; one of thousands (a
    // long curve at a large zoom) does not.
    void releaseIfLarge()
    {
        moldra::releaseIfLarge(points);
        moldra::releaseIfLarge(corners);
        moldra::releaseIfLarge(chords);
        moldra::releaseIfLarge(rings);
        moldra::releaseIfLarge(ringEnds);
    }
};

class PolylineStroking {
public:
    PolylineStroking(const PolylinePen& pen, OutlineScratch& scratch)
        : pen_(pen)
        , half_(pen.width / 2)
        , points_(scratch.points)
        , corners_(scratch.corners)
        , chords_(scratch.chords)
        , rings_(scratch.rings)
        , ringEnds_(scratch.ringEnds)
    {
        // The angle an arc of radius half the width may turn through per
        // chord, its chord then within `within` of it.
        const double step = 2 * std::acos(std::clamp(1 - pen.within / half_, -1.0, 1.0));
        arcStep_ = std::max(step, 1e-3);
        arcStepCosine_ = std::cos(arcStep_);
        capPieces_ = int(std::ceil(std::numbers::pi / arcStep_));
        capCosine_ = std::cos(std::numbers::pi / capPieces_);
        capSine_ = std::sin(std::numbers::pi / capPieces_);
    }

    QPainterPath stroke(
        std::span<const QPointF> polyline, std::span<const std::size_t> subpathEnds, const QPainterPath& cutFrom)
    {
        rings_.clear();
        ringEnds_.clear();
        int from = 0;
        std::size_t begin = 0;
        for (const std::size_t end : subpathEnds) {
            subpath(polyline.subspan(begin, end - begin), cutFrom, from);
            strokeSubpath();
            begin = end;
        }
        return outline();
    }

private:
    // The points of one subpath of the polyline, and which of them are
    // corners: where an element of the subpath of `cutFrom` at or after
    // `from` ends (chordsOf keeps those exactly). `from` is left on the
    // next subpath.
    void subpath(std::span<const QPointF> polyline, const QPainterPath& cutFrom, int& from)
    {
        const int count = cutFrom.elementCount();
        while (from < count && !cutFrom.elementAt(from).isMoveTo())
            ++from;
        // The next element's end in cutFrom's subpath.
        int corner = from;
        const auto atCorner = [&](QPointF p) {
            if (corner >= count || (corner != from && cutFrom.elementAt(corner).isMoveTo())
                || p != QPointF(cutFrom.elementAt(corner)))
                return false;
            corner += corner + 1 < count && cutFrom.elementAt(corner + 1).isCurveTo() ? 3 : 1;
            return true;
        };
        // Coincident points are one, as the stroker takes them.
        points_.clear();
        corners_.clear();
        for (const QPointF p : polyline) {
            const bool isCorner = atCorner(p);
            if (points_.empty() || p != points_.back()) {
                points_.push_back(p);
                corners_.push_back(isCorner);
            } else {
                corners_.back() = corners_.back() || isCorner;
            }
        }
        from = std::max(from + 1, corner);
    }

    void strokeSubpath()
    {
        if (points_.size() < 2)
            return;
        const bool closed = points_.back() == points_.front();
        if (closed)
            points_.back() = points_.front();
        chords_.clear();
        for (std::size_t i = 1; i < points_.size(); ++i) {
            const QPointF from = points_[i - 1], to = points_[i];
            const double length = std::sqrt(QPointF::dotProduct(to - from, to - from));
            chords_.push_back({ from, to, (to - from) / length, length });
        }
        if (closed) {
            // Two loops, each side joined all round; no caps. The join
            // where the loop closes never cuts its inner corner: cut at
            // every corner of a loop smaller than the width, the inner
            // side would wind back over the middle and leave it out.
            for (int side = 0; side < 2; ++side) {
                if (side == 1) {
                    std::reverse(chords_.begin(), chords_.end());
                    for (Chord& chord : chords_)
                        chord = chord.reversed();
                }
                for (std::size_t i = 0; i + 1 < chords_.size(); ++i)
                    join(chords_[i], chords_[i + 1], joinAfter(i, side == 1));
                join(chords_.back(), chords_.front(), pen_.join, false);
                endRing();
            }
            return;
        }
        // One loop: along the left side, round the last point's cap, back
        // along the other side and round the first point's cap.
        const Chord& first = chords_.front();
        const Chord& last = chords_.back();
        rings_.push_back(first.from + normal(first.direction, half_));
        for (std::size_t i = 0; i + 1 < chords_.size(); ++i)
            join(chords_[i], chords_[i + 1], joinAfter(i, false));
        capAfter(last);
        for (std::size_t i = chords_.size() - 1; i > 0; --i)
            join(chords_[i].reversed(), chords_[i - 1].reversed(), joinAfter(i - 1, false));
        capAfter(first.reversed());
        endRing();
    }

    // The side on the left of `a` then `b` (a.to == b.from) turning from
    // one to the other: the points after `a`'s side's start up to `b`'s
    // side's start. An inner corner is cut where the sides cross only
    // where `cutInner`.
    void join(const Chord& a, const Chord& b, Qt::PenJoinStyle style, bool cutInner = true)
    {
        const QPointF p = a.to;
        const QPointF na = normal(a.direction, half_), nb = normal(b.direction, half_);
        const double cross = a.direction.x() * b.direction.y() - a.direction.y() * b.direction.x();
        const double dot = QPointF::dotProduct(a.direction, b.direction);
        if (cross == 0 && dot > 0) {
            rings_.push_back(p + na);
            return;
        }
        if (cross > 0) {
            // The inner side. The offset sides cross `back` (half the
            // width times tan(turn / 2)) before their ends; joined there
            // where that lies within both chords and the corners cut off
            // (reaching half the width times sin(turn) along the other
            // chord) lie within the other chord's stroke, so that the
            // outline still covers both chords' rectangles.
            const double back = half_ * cross / (1 + dot);
            if (cutInner && std::max(back, half_ * cross) <= std::min(a.length, b.length)) {
                rings_.push_back(p + na - back * a.direction);
            } else {
                rings_.push_back(p + na);
                rings_.push_back(p);
                rings_.push_back(p + nb);
            }
            return;
        }
        // The outer side.
        switch (style) {
        case Qt::MiterJoin:
        case Qt::SvgMiterJoin:
            // The mitre's length over the width is 1 / cos(turn / 2),
            // whose square is 2 / (1 + dot).
            if (1 + dot > 0 && 2 <= pen_.miterLimit * pen_.miterLimit * (1 + dot)) {
                rings_.push_back(p + (na + nb) / (1 + dot));
                return;
            }
            break;
        case Qt::RoundJoin: {
            if (dot >= arcStepCosine_) {
                // A turn within one chord of the arc (every turn along a
                // gentle curve): the one point where the offset sides meet,
                // outside the arc by about what its chord would lie inside.
                rings_.push_back(p + (na + nb) / (1 + dot));
                return;
            }
            rings_.push_back(p + na);
            const double turn = std::atan2(std::fabs(cross), dot);
            const int pieces = int(std::ceil(turn / arcStep_));
            const double cosine = std::cos(turn / pieces), sine = std::sin(turn / pieces);
            QPointF radius = na;
            for (int k = 1; k < pieces; ++k) {
                radius = turnedRight(radius, cosine, sine);
                rings_.push_back(p + radius);
            }
            rings_.push_back(p + nb);
            return;
        }
        default:
            break;
        }
        rings_.push_back(p + na);
        rings_.push_back(p + nb);
    }

    // How the chords are joined at the end of chord `i` of chords_ (of
    // the reversed chords where `reversed`): by the pen's join at a
    // corner, round where a curve's chords meet, as its offset turns.
    Qt::PenJoinStyle joinAfter(std::size_t i, bool reversed) const
    {
        const std::size_t point = reversed ? points_.size() - 2 - i : i + 1;
        return corners_[point] ? pen_.join : Qt::RoundJoin;
    }

    // The end of `chord`'s left side, its cap, and the start of its right.
    void capAfter(const Chord& chord)
    {
        const QPointF p = chord.to;
        const QPointF n = normal(chord.direction, half_);
        rings_.push_back(p + n);
        if (pen_.cap == Qt::SquareCap) {
            const QPointF ahead = chord.direction * half_;
            rings_.push_back(p + n + ahead);
            rings_.push_back(p - n + ahead);
        } else if (pen_.cap == Qt::RoundCap) {
            QPointF radius = n;
            for (int k = 1; k < capPieces_; ++k) {
                radius = turnedRight(radius, capCosine_, capSine_);
                rings_.push_back(p + radius);
            }
        }
        rings_.push_back(p - n);
    }

    void endRing() { ringEnds_.push_back(rings_.size()); }

    // The rings made into the outline, each a closed subpath.
    QPainterPath outline() const
    {
        QPainterPath outline = linesPath(rings_, ringEnds_, true);
        outline.setFillRule(Qt::WindingFill);
        return outline;
    }

    const PolylinePen& pen_;
    double half_;
    double arcStep_;
    double arcStepCosine_;
    int capPieces_;
    double capCosine_, capSine_;
    std::vector<QPointF>& points_;
    std::vector<char>& corners_;
    std::vector<Chord>& chords_;
    // The rings made so far, one after another.
    std::vector<QPointF>& rings_;
    std::vector<std::size_t>& ringEnds_;
};

} // namespace

QPainterPath strokedPolyline(std::span<const QPointF> polyline, std::span<const std::size_t> subpathEnds,
    const QPainterPath& cutFrom, const PolylinePen& pen)
{
    // (No points, or one: QPainterPath's empty path.)
    if (!(pen.width > 0) || polyline.size() < 2)
        return QPainterPath();
    thread_local OutlineScratch scratch;
    QPainterPath outline = PolylineStroking(pen, scratch).stroke(polyline, subpathEnds, cutFrom);
    scratch.releaseIfLarge();
    return outline;
}

} // namespace moldra
