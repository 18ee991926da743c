/*
 * Draws, edits and archives a path that mixes straight and curved segments: the operator byte of a
 * point says which kind of segment ends there. A point is six floats, its in handle, anchor and
 * out handle, and the drawing, arrow and handle code addresses it by the index of its anchor's x.
 * Straight segments keep their handles in the array, where drawing ignores them. How a closed path
 * closes is separate state, curveClose_, read beside the closepath flag. The makers and the
 * archive reader fill points and operators first and bring the rectangles up to date last.
 */
#include "effects/mpoly_bez.h"
#include "effects/meta_graphic_support.h"
#include "effects/mpoly_line.h"

#include "graphics/ps_wraps.h"

#include "platform/archive_error.h"
#include "platform/archiver.h"
#include "platform/string_table.h"
#include "platform/unarchiver.h"

#include <cmath>
#include <numbers>

namespace moldra {

MOLDRA_DEFINE_CLASS(MPolyBez, MBezier, 420)

using namespace effects_detail;

Graphic* MPolyBez::init()
{
    MBezier::init();
    curveClose_ = true;
    return this;
}

const ClassInfo* MPolyBez::plainGraphic() const
{
    return &MPolyLine::staticClassInfo();
}

QString MPolyBez::title() const
{
    return localizedString(QStringLiteral("kestrinLib"), QStringLiteral("Poly Spline"), QString());
}

// Shows only on a closed path, since drawPath reads the closing kind under the closepath flag.
void MPolyBez::setCurveClose(bool curve)
{
    curveClose_ = curve;
    raiseResize();
}

void MPolyBez::changeClosePath(bool close)
{
    // A request to close also switches the closing kind, so closing repeatedly alternates the two.
    // On a new path, where init left it curved, the first request gives a straight closing line
    // and the next a curve. Opening the path keeps the kind for later. The switch precedes the
    // base call, which therefore already sees the new kind.
    if (close)
        curveClose_ = !curveClose_;
    MBezier::changeClosePath(close);
}

void MPolyBez::becomeLike(const Graphic* other)
{
    MBezier::becomeLike(other);
    const auto* source = dynamic_cast<const MPolyBez*>(other);
    // A source of another class has no closing kind to take over, so the curve that init chooses
    // is used.
    curveClose_ = source ? source->curveClose_ : true;
}

bool MPolyBez::handlesApply(int i) const
{
    // The first point's own operator is moveto and says nothing about curves, so it answers for
    // the segment that leaves it, operator 1. A point past the operators answers false.
    const std::size_t op = std::size_t(i == 0 ? 1 : i);
    return op < ops_.size() && ops_[op] == CurveToOp;
}

// ----- Making -----------------------------------------------------------------------------------

MPolyBez* MPolyBez::initFromFirstSecond(const MPoly& first, const MPoly& second)
{
    init();
    becomeLike(&first);
    const int na = first.lastPointIndex(), nb = second.lastPointIndex();
    const int fa = first.floatsPerSegment(), fb = second.floatsPerSegment();
    // The loops below index both paths' arrays unchecked, so arrays too short for their counts end
    // the join here with null.
    if (first.points().size() < std::size_t(fa) * std::size_t(na + 1)
        || second.points().size() < std::size_t(fb) * std::size_t(nb + 1)
        || first.userPathOps().size() < std::size_t(na + 1) || second.userPathOps().size() < std::size_t(nb + 1))
        return nullptr;
    // The count is points minus one: a path of 3 points (na = 2) and one of 2 (nb = 1) give 5
    // points and length 4. The joining segment's operator is then at index 3, where the second
    // path's moveto would have been, and the second path's remaining operator at index 4.
    length_ = na + nb + 1;
    allocateFresh();
    // Operators: each path keeps its own; the joining one is straight only
    // between two polylines. Only real points count (a star's vertices).
    for (int i = 1; i <= na; ++i)
        ops_[std::size_t(i)] = first.userPathOps()[std::size_t(i)];
    ops_[std::size_t(na + 1)] = fa == 2 && fb == 2 ? LineToOp : CurveToOp;
    for (int i = 1; i <= nb; ++i)
        ops_[std::size_t(na + 1 + i)] = second.userPathOps()[std::size_t(i)];
    auto copy = [this](const MPoly& from, int count, int at) {
        const int f = from.floatsPerSegment();
        // Stored points are relative to their own path's origin; the difference of the origins
        // keeps each point at its place on the page.
        const Point move(from.translation().x - translate2_.x, from.translation().y - translate2_.y);
        const std::vector<float>& pts = from.points();
        for (int i = 0; i < count; ++i) {
            if (f == 2) {
                const Point p(pts[std::size_t(2 * i)] + move.x, pts[std::size_t(2 * i + 1)] + move.y);
                // A polyline point has no handles, so all three coincide. A joining curve then
                // starts or ends there without a pull of its own.
                setSegment(at + i, p, p, p);
            } else {
                const std::size_t b = std::size_t(kFloats * i);
                setSegment(at + i, Point(pts[b] + move.x, pts[b + 1] + move.y),
                    Point(pts[b + 2] + move.x, pts[b + 3] + move.y), Point(pts[b + 4] + move.x, pts[b + 5] + move.y));
            }
        }
    };
    copy(first, na + 1, 0);
    copy(second, nb + 1, na + 1);
    for (std::size_t i = 1; i < ops_.size(); ++i)
        if (ops_[i] != CurveToOp)
            ops_[i] = LineToOp;
    updateAllRects();
    return this;
}

// Takes over ready arrays with six floats and one operator per point, and answers null when either
// is too short for length + 1 points. The path comes out closed by a straight line.
MPolyBez* MPolyBez::initWithPointsOpsLengthOrigin(std::vector<float> points, std::vector<std::uint8_t> ops, int length,
    float x, float y)
{
    init();
    if (length < 0 || points.size() < std::size_t(kFloats) * std::size_t(length + 1)
        || ops.size() < std::size_t(length + 1))
        return nullptr;
    points_ = std::move(points);
    ops_ = std::move(ops);
    ops_[0] = MoveToOp;
    translate2_ = Point(x, y);
    length_ = length;
    updateAllRects();
    g2Flags_.closepath = 1;
    curveClose_ = false;
    return this;
}

MPolyBez* MPolyBez::initPointsList(const std::vector<PointOp>& records)
{
    // MBezier's init only: the closing kind stays a straight line.
    MBezier::init();
    curveClose_ = false;
    if (records.empty())
        return this;
    length_ = int(records.size()) - 1;
    allocateFresh();
    // The origin must be set before the loop, because convertPointFromView measures page points
    // from it.
    translate2_ = records.front().points[0];
    gFlags_.initialized = 1;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const PointOp& r = records[i];
        // Anything but a curveto counts as straight, a moveto inside the list included, so the
        // records always make one connected path.
        ops_[i] = r.operation == CurveToOp ? CurveToOp : LineToOp;
        if (r.operation == CurveToOp)
            setSegment(int(i), convertPointFromView(r.points[0]), convertPointFromView(r.points[1]),
                convertPointFromView(r.points[2]));
        else
            setSegment(int(i), convertPointFromView(r.points[0]), convertPointFromView(r.points[0]),
                convertPointFromView(r.points[0]));
    }
    ops_[0] = MoveToOp;
    updateAllRects();
    return this;
}

// ----- Drawing -------------------------------------------------------------------------------------

void MPolyBez::drawPath()
{
    if (length_ == 0) {
        drawFirstPoint();
        return;
    }
    if (points_.size() < std::size_t(kFloats) * std::size_t(length_ + 1) || ops_.size() < std::size_t(length_ + 1))
        return;
    PSSequence s;
    const Point first = anchorAt(2);
    s.real(first.x).real(first.y).op("m");
    for (int i = 1; i <= length_; ++i) {
        const int k = knobForPoint(i);
        const Point a = anchorAt(k);
        if (ops_[std::size_t(i)] == CurveToOp) {
            // A curve leaves by the previous anchor's out handle and arrives by its own in handle:
            // for point 2 the knob is 14, so the first comes from knob 8.
            const Point c1 = outHandleAt(k - kFloats), c2 = inHandleAt(k);
            s.real(c1.x).real(c1.y).real(c2.x).real(c2.y).real(a.x).real(a.y).op("c");
        } else {
            s.real(a.x).real(a.y).op("l");
        }
    }
    if (g2Flags_.closepath) {
        // The curved closing is a real segment from the last anchor back to the first, shaped by
        // the handles drawn nowhere else: the last point's out handle and the first point's in
        // handle.
        if (curveClose_) {
            const Point c1 = outHandleAt(knobForPoint(length_)), c2 = inHandleAt(2);
            s.real(c1.x).real(c1.y).real(c2.x).real(c2.y).real(first.x).real(first.y).op("c");
        } else {
            s.op("C");
        }
    }
    write(s);
}

// The direction in degrees in which the path runs outward at its start (index 0) or its end, taken
// from a reference point inside the path towards the end anchor.
float MPolyBez::arrowAngle(int index) const
{
    if (length_ < 1)
        return 0;
    const bool start = index == 0;
    const int k = knobForPoint(start ? 0 : length_);
    const Point a = anchorAt(k);
    Point r;
    if (start)
        r = ops_[1] == CurveToOp ? outHandleAt(k) : inHandleAt(knobForPoint(1));
    else
        r = ops_[std::size_t(length_)] == CurveToOp ? inHandleAt(k) : outHandleAt(knobForPoint(length_ - 1));
    // A handle on the anchor gives no direction: the neighbouring anchor does.
    if (r.x == a.x && r.y == a.y)
        r = anchorAt(knobForPoint(start ? 1 : length_ - 1));
    // Swapping the arguments of atan2 and subtracting from 90 gives the usual angle, counted from
    // the x axis towards y: an anchor 10 to the right of the reference gives 90 - 90 = 0, one 10
    // further along y gives 90 - 0 = 90.
    return 90 - std::atan2(a.x - r.x, a.y - r.y) * 180 / effects_detail::pathPi;
}

int MPolyBez::checkIfKnobHit(Point p) const
{
    return MBezier::checkIfKnobHit(p);
}

// ----- Handle commands ----------------------------------------------------------------------------

void MPolyBez::collapse()
{
    rewritePoints([this] {
        MBezier::collapse();
        // The segment ending at the active point becomes a line. The first point is left out
        // because its operator must stay moveto. Doing this inside rewritePoints makes handles and
        // operator one edit.
        if (activePoint_ != 0 && !isFirstPoint(activePoint_))
            ops_[std::size_t(cornerForPoint(activePoint_))] = LineToOp;
    });
}

void MPolyBez::loosen()
{
    rewritePoints([this] {
        // With an active point, a straight segment ending there turns into a curve, as its handles
        // would otherwise not show. Without one, only points whose handles already apply are
        // pulled, so straight segments stay straight.
        if (activePoint_ != 0) {
            pullHandles(cornerForPoint(activePoint_), 1);
            if (!isFirstPoint(activePoint_))
                ops_[std::size_t(cornerForPoint(activePoint_))] = CurveToOp;
        } else {
            for (int i = 0; i <= length_; ++i)
                if (handlesApply(i))
                    pullHandles(i, 1);
        }
    });
}

void MPolyBez::tighten()
{
    // The counterpart of loosen, with the opposite pull; it never changes an operator, so an
    // active point on a straight segment is left as it is.
    rewritePoints([this] {
        if (activePoint_ != 0) {
            if (handlesApply(cornerForPoint(activePoint_)))
                pullHandles(cornerForPoint(activePoint_), -1);
        } else {
            for (int i = 0; i <= length_; ++i)
                if (handlesApply(i))
                    pullHandles(i, -1);
        }
    });
}

void MPolyBez::setFirstCpOf(int knob)
{
    // The in handle starts at knob - 2 and the out handle's y is at knob + 3, so both ends must
    // lie in the array: knob 8 writes floats 6 and 7 and needs at least 12.
    if (knob < 2 || std::size_t(knob) + 3 >= points_.size())
        return;
    setPointAt(knob - 2, opposedHandle(anchorAt(knob), outHandleAt(knob), outHandleAt(knob)));
}

void MPolyBez::adjustFirstPointsHandles(int) { }

// ----- Archive ----------------------------------------------------------------------------------------

void MPolyBez::encodeWithCoder(Archiver& coder) const
{
    MBezier::encodeWithCoder(coder);
    coder.encodeValuesOfObjCTypes("c", curveClose_);
    // Exactly length + 1 operators are written, lineto standing in for a missing one, because the
    // reader takes their number from the path's length.
    for (int i = 0; i <= length_; ++i) {
        const auto op = static_cast<signed char>(std::size_t(i) < ops_.size() ? ops_[std::size_t(i)] : LineToOp);
        coder.encodeValuesOfObjCTypes("c", op);
    }
}

void MPolyBez::initWithCoder(Unarchiver& coder)
{
    MBezier::initWithCoder(coder);
    bool curve = false;
    coder.decodeValuesOfObjCTypes("c", curve);
    curveClose_ = curve;
    // One "c" record an operator; the count is the path's own.
    coder.checkCount(std::int64_t(length_) + 1, 4);
    for (int i = 0; i <= length_; ++i) {
        signed char op = 0;
        coder.decodeValuesOfObjCTypes("c", op);
        // Unknown operator values read as straight lines, so the array holds only operators that
        // drawPath handles.
        ops_[std::size_t(i)] = op == CurveToOp ? CurveToOp : LineToOp;
    }
    ops_[0] = MoveToOp;
    updateAllRects();
}

} // namespace moldra
