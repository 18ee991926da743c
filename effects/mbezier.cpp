// MBezier: the segment layout, point editing for undo, end points, drawing,
// knobs and handles, the handle drag, the handle commands, adding and
// deleting points, and the archive.

#include "effects/mbezier.h"
#include "effects/meta_graphic_support.h"
#include "effects/mpoly_line.h"

#include "graphics/page_canvas_role.h"
#include "graphics/ps_wraps.h"

#include "platform/archiver.h"
#include "platform/event_pump.h"
#include "platform/string_table.h"
#include "platform/unarchiver.h"

#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace moldra {

MOLDRA_DEFINE_CLASS(MBezier, MPoly, 420)

using namespace effects_detail;

namespace {

Point offsetBy(Point p, Point d)
{
    return Point(p.x + d.x, p.y + d.y);
}

} // namespace

const ClassInfo* MBezier::plainGraphic() const
{
    return &MScribble::staticClassInfo();
}

QString MBezier::title() const
{
    return localizedString(QStringLiteral("kestrinLib"), QStringLiteral("Spline"), QString());
}

void MBezier::allocateChunk()
{
    // A path uses length_ + 1 segments, so this leaves room for 64 more.
    ensureCapacity(length_ + 65);
}

void MBezier::allocateFresh()
{
    // length_ counts the curves between anchors, so it must be set before this call. What was
    // stored is overwritten with zeros, and the caller fills in the points afterwards.
    const std::size_t n = std::size_t(length_) + 1;
    points_.assign(n * kFloats, 0.0f);
    ops_.assign(n, CurveToOp);
    ops_[0] = MoveToOp;
}

void MBezier::setSegment(int i, Point in, Point anchor, Point out)
{
    // For anchor 2 the knob is 14: the in-handle goes to floats 12 and 13, the anchor to 14 and
    // 15, the out-handle to 16 and 17.
    const int k = knobForPoint(i);
    setPointAt(k - 2, in);
    setPointAt(k, anchor);
    setPointAt(k + 2, out);
}

// ----- Point editing ---------------------------------------------------------------------------

void MBezier::reversePointsOps(std::vector<float>* points, std::vector<std::uint8_t>* ops) const
{
    // Fills the caller's vectors and leaves this path as it is; a null pointer skips that half of
    // the work.
    const int n = length_ + 1;
    if (points) {
        points->assign(std::size_t(n) * kFloats, 0.0f);
        for (int i = 0; i < n; ++i) {
            const int from = kFloats * (n - 1 - i), to = kFloats * i;
            // The handles change roles: what led into the anchor now leads out.
            (*points)[std::size_t(to)] = points_[std::size_t(from + 4)];
            (*points)[std::size_t(to + 1)] = points_[std::size_t(from + 5)];
            (*points)[std::size_t(to + 2)] = points_[std::size_t(from + 2)];
            (*points)[std::size_t(to + 3)] = points_[std::size_t(from + 3)];
            (*points)[std::size_t(to + 4)] = points_[std::size_t(from)];
            (*points)[std::size_t(to + 5)] = points_[std::size_t(from + 1)];
        }
    }
    if (ops) {
        // With length_ 3, new operators 1, 2 and 3 are the old 3, 2 and 1. Operator 0 stays
        // moveto, as no segment leads into the first anchor.
        ops->assign(std::size_t(n), CurveToOp);
        (*ops)[0] = MoveToOp;
        // Operator i says how the segment into anchor i is drawn.
        for (int i = 1; i <= length_; ++i)
            (*ops)[std::size_t(i)] = ops_[std::size_t(length_ + 1 - i)];
    }
}

void MBezier::getHotPointAndIndex(Point* p, int* index) const
{
    // Knobs start at 2, so 0 can mean that no anchor is active. *p is then left untouched, and the
    // index -1 is what tells the caller.
    if (length_ != 0 && activePoint_ != 0) {
        if (p)
            *p = anchorAt(activePoint_);
        if (index)
            *index = activePoint_;
        return;
    }
    if (index)
        *index = -1;
}

void MBezier::getHotPointOfIndex(Point* p, int knob) const
{
    // Accepts anchor knobs only (2, 8, 14 and so on). Float knob + 3 is the out-handle's y, the
    // last of the segment, so the size test covers the whole segment. For other knobs *p keeps its
    // value.
    if (p && knob >= 2 && knob <= kFloats * length_ + 2 && (knob - 2) % kFloats == 0
        && std::size_t(knob) + 3 < points_.size())
        *p = anchorAt(knob);
}

void MBezier::movePointIndex(Point p, int knob)
{
    if (knob < 2 || knob > kFloats * length_ + 2 || (knob - 2) % kFloats != 0 || std::size_t(knob) + 3 >= points_.size())
        return;
    // The offset has to be taken before the anchor is overwritten. Both handles then shift by it,
    // so the tangents at the anchor stay as they were.
    const Point a = anchorAt(knob);
    const Point d(p.x - a.x, p.y - a.y);
    setPointAt(knob - 2, offsetBy(inHandleAt(knob), d));
    setPointAt(knob, p);
    setPointAt(knob + 2, offsetBy(outHandleAt(knob), d));
    updateAllRects();
    raiseResize();
}

void MBezier::getHotPointsAndIndex(std::array<float, 4>* handles, int* index) const
{
    if (length_ != 0 && activePoint_ != 0) {
        getHotPointsOfIndex(handles, activePoint_);
        if (index)
            *index = activePoint_;
        return;
    }
    if (index)
        *index = -1;
}

void MBezier::getHotPointsOfIndex(std::array<float, 4>* handles, int knob) const
{
    if (!handles || knob < 2 || knob > kFloats * length_ + 2 || std::size_t(knob) + 3 >= points_.size())
        return;
    const Point in = inHandleAt(knob), out = outHandleAt(knob);
    *handles = { in.x, in.y, out.x, out.y };
}

void MBezier::movePointsIndex(const std::array<float, 4>& handles, int knob)
{
    if (knob < 2 || knob > kFloats * length_ + 2 || std::size_t(knob) + 3 >= points_.size())
        return;
    // The anchor stays put and the handles are not made collinear, so a pair saved by
    // getHotPointsOfIndex goes back as it was.
    setPointAt(knob - 2, Point(handles[0], handles[1]));
    setPointAt(knob + 2, Point(handles[2], handles[3]));
    updateAllRects();
    raiseResize();
}

// ----- End points ---------------------------------------------------------------------------------

Point MBezier::firstPoint() const
{
    // With no segment stored there is no anchor to convert, and the path's origin stands in for
    // it.
    return points_.size() >= std::size_t(kFloats) ? convertPointToView(anchorAt(2)) : translate2_;
}

Point MBezier::lastPoint() const
{
    const int k = knobForPoint(length_);
    return std::size_t(k) + 3 < points_.size() ? convertPointToView(anchorAt(k)) : translate2_;
}

void MBezier::setFirstPoint(Point p)
{
    // moveCornerToConstrain moves the point at knob + whichPortion_, so a -2 or 2 left by an
    // earlier knob hit would move a handle instead of the anchor.
    whichPortion_ = 0;
    moveCornerToConstrain(2, p, false);
    updateAllRects();
    raiseResize();
}

void MBezier::setLastPoint(Point p)
{
    whichPortion_ = 0;
    moveCornerToConstrain(knobForPoint(length_), p, false);
    updateAllRects();
    raiseResize();
}

Rect MBezier::getEndPointsRect() const
{
    if (points_.size() < std::size_t(kFloats))
        return Rect(translate2_, Size(0, 0));
    Point lo = anchorAt(2), hi = lo;
    // The size test ends the loop early when fewer segments are stored than length_ announces.
    for (int i = 1; i <= length_ && std::size_t(knobForPoint(i)) + 3 < points_.size(); ++i) {
        const Point a = anchorAt(knobForPoint(i));
        lo = Point(std::min(lo.x, a.x), std::min(lo.y, a.y));
        hi = Point(std::max(hi.x, a.x), std::max(hi.y, a.y));
    }
    return Rect(lo.x + translate2_.x, lo.y + translate2_.y, hi.x - lo.x, hi.y - lo.y);
}

void MBezier::becomeLike(const Graphic* other)
{
    MetaGraphic::becomeLike(other);
    // bounds_ is read after the call above, so the path's origin follows whatever bounds that call
    // left.
    translate2_ = bounds_.origin;
    tyFlags_.useSkew = 0;
}

// ----- Drawing and knobs ------------------------------------------------------------------------------

void MBezier::getDrawRect()
{
    MPoly::getDrawRect();
}

void MBezier::updateBboxOfThree(int knob)
{
    // A Bézier curve lies within the hull of its control points, so a box that takes in the
    // handles as well as the anchors also holds the curve between them.
    updateBbox(knob - 2);
    updateBbox(knob);
    updateBbox(knob + 2);
}

void MBezier::drawFirstPoint()
{
    if (points_.size() < std::size_t(kFloats))
        return;
    const Point a = anchorAt(2);
    PSSequence s;
    s.op("gsave 0 setgray 0 L");
    s.real(a.x - 4).real(a.y - 4).op("m").real(a.x + 4).real(a.y + 4).op("l");
    s.real(a.x - 4).real(a.y + 4).op("m").real(a.x + 4).real(a.y - 4).op("l s grestore");
    write(s);
}

void MBezier::drawPath()
{
    if (length_ == 0) {
        drawFirstPoint();
        return;
    }
    if (points_.size() < std::size_t(kFloats) * std::size_t(length_ + 1))
        return;
    PSSequence s;
    const Point first = anchorAt(2);
    s.real(first.x).real(first.y).op("m");
    auto curve = [&s](Point c1, Point c2, Point to) {
        s.real(c1.x).real(c1.y).real(c2.x).real(c2.y).real(to.x).real(to.y).op("c");
    };
    for (int i = 1; i <= length_; ++i) {
        const int k = knobForPoint(i);
        // Curve i starts at anchor i - 1, the current point, and takes that anchor's out-handle
        // and its own anchor's in-handle as control points.
        curve(outHandleAt(k - kFloats), inHandleAt(k), anchorAt(k));
    }
    // The last out-handle and the first in-handle shape only this closing curve; an open path is
    // drawn without them.
    if (g2Flags_.closepath)
        curve(outHandleAt(knobForPoint(length_)), inHandleAt(2), first);
    write(s);
}

float MBezier::arrowAngle(int index) const
{
    if (length_ < 1)
        return 0;
    // The direction the path leaves (or enters) its end anchor: its own
    // handle, or, where that lies on the anchor (a corner), the next
    // control point that does not.
    const bool start = index == 0;
    const int k = knobForPoint(start ? 0 : length_);
    const Point a = anchorAt(k);
    const int other = start ? knobForPoint(1) : knobForPoint(length_ - 1);
    const Point candidates[3] = { start ? outHandleAt(k) : inHandleAt(k),
        start ? inHandleAt(other) : outHandleAt(other), anchorAt(other) };
    Point r = candidates[0];
    for (const Point& c : candidates) {
        r = c;
        if (c.x != a.x || c.y != a.y)
            break;
    }
    // The vector runs from r to the anchor, so the arrow points out of the path. With the start at
    // (0, 0) and r at (10, 0), atan2(-10, 0) is -90 degrees and the result is 180. If all the
    // candidates lie on the anchor, atan2(0, 0) is 0 and the result is 90.
    return 90 - std::atan2(a.x - r.x, a.y - r.y) * 180 / effects_detail::pathPi;
}

void MBezier::drawArrow()
{
    if (length_ < 1)
        return;
    const int arrow = int(gFlags_.arrow);
    // Arrow 1 is a head at the start, 2 one at the end, 3 both.
    if (arrow == 1 || arrow == 3) {
        const Point a = anchorAt(2);
        PSArrow(a.x, a.y, arrowAngle(0));
    }
    if (arrow == 2 || arrow == 3) {
        const Point a = anchorAt(knobForPoint(length_));
        PSArrow(a.x, a.y, arrowAngle(length_));
    }
}

void MBezier::drawHandleZoom(int i, float zoom) const
{
    if (i < 0 || std::size_t(i) + 1 >= points_.size())
        return;
    const Point p = pointAt(i);
    // Sizes are divided by the zoom so that the cross looks equally large at any scale. Four
    // squares of side 3u surround an open middle, which reaches from -u to 2u on both axes, so the
    // point itself stays visible.
    const float u = 1 / zoom, side = 3 / zoom;
    PSSequence s;
    for (const Point& corner : { Point(p.x - u, p.y - 4 * u), Point(p.x - u, p.y + 2 * u), Point(p.x - 4 * u, p.y - u),
             Point(p.x + 2 * u, p.y - u) })
        s.real(corner.x).real(corner.y).real(side).real(side).op("rectfill");
    write(s);
}

void MBezier::drawHandles()
{
    if (points_.size() < std::size_t(kFloats))
        return;
    const float z = applicationZoom();
    // The half size shrinks as the zoom grows but is rounded up to a whole unit, and a subclass
    // can hold it above a minimum of its own.
    const float h = std::max(minimumKnobHalf(), std::ceil(KNOB_HEIGHT / (2 * z)));
    beginDrawingHandles();
    PSSequence knobs;
    const int count = std::min(length_ + 1, int(points_.size()) / kFloats);
    for (int i = 0; i < count; ++i) {
        const int k = knobForPoint(i);
        // The active anchor is left out here because it is drawn after the others, in black and in
        // a form of its own.
        if (k == activePoint_)
            continue;
        const Point a = anchorAt(k);
        if (!knobInArea(a, h))
            continue;
        knobs.real(a.x - h).real(a.y - h).real(2 * h).real(2 * h).op("rectstroke");
    }
    write(knobs);
    // The count test keeps an active knob beyond the stored segments from being drawn.
    if (activePoint_ != 0 && cornerForPoint(activePoint_) < count) {
        setColor(Color::black());
        if (handlesApply(cornerForPoint(activePoint_))) {
            drawHandleZoom(activePoint_ - 2, z);
            drawHandleZoom(activePoint_ + 2, z);
        }
        drawBoxedSegKnob(activePoint_, z);
    }
    // Restores the graphics state, so a return added after beginDrawingHandles would have to do
    // this too.
    write(PSSequence().op("grestore"));
}

void MBezier::connectHandles(int knob)
{
    PageCanvasRole* view = dragView();
    if (!view || knob < 2 || std::size_t(knob) + 3 >= points_.size())
        return;
    // The lines are drawn by the view, so the path coordinates are converted to page coordinates
    // first.
    const Point in = convertPointToView(inHandleAt(knob)), a = convertPointToView(anchorAt(knob)),
                out = convertPointToView(outHandleAt(knob));
    QPainterPath lines;
    lines.moveTo(in.x, in.y);
    lines.lineTo(a.x, a.y);
    lines.lineTo(out.x, out.y);
    view->drawInstance(lines, Color::black());
}

// Returns the anchor's knob even when a handle was hit; whichPortion_ tells the two apart, and
// moveCornerToConstrain reads it during the drag. A miss returns 0 and changes neither
// whichPortion_ nor activePoint_.
int MBezier::checkIfKnobHit(Point p) const
{
    if (handledByGraphic(1))
        return Graphic::checkIfKnobHit(p);
    if (handledByMetaGraphic(1))
        return MetaGraphic::checkIfKnobHit(p);
    const Point q = convertPointFromView(p);
    const float anchorTolerance = 3 / applicationZoom();
    const int count = std::min(length_ + 1, int(points_.size()) / kFloats);
    for (int i = 0; i < count; ++i) {
        const int k = knobForPoint(i);
        // Handles can be hit only on the active anchor, where they are also shown. They are tested
        // before that anchor, so a handle collapsed onto it can still be pulled out.
        if (k == activePoint_ && handlesApply(i)) {
            const Point in = inHandleAt(k), out = outHandleAt(k);
            if (withinTolPoints(3, &in, q)) {
                whichPortion_ = -2;
                return k;
            }
            if (withinTolPoints(3, &out, q)) {
                whichPortion_ = 2;
                return k;
            }
        }
        const Point a = anchorAt(k);
        if (withinTolPoints(anchorTolerance, &a, q)) {
            whichPortion_ = 0;
            // The anchor becomes active, which lets the next call find its handles.
            activePoint_ = k;
            return k;
        }
    }
    return 0;
}

// ----- Dragging -------------------------------------------------------------------------------------

int MBezier::moveCornerToConstrain(int knob, Point p, bool constrain)
{
    if (handledByGraphic(6))
        return Graphic::moveCornerToConstrain(knob, p, constrain);
    if (handledByMetaGraphic(6))
        return MetaGraphic::moveCornerToConstrain(knob, p, constrain);
    if (knob < 2 || std::size_t(knob) + 3 >= points_.size())
        return knob;
    const Point q = convertPointFromView(p);
    // This is the dragged float pair: for knob 8 it is 6, 8 or 10, as whichPortion_ is -2, 0 or 2.
    const int at = knob + whichPortion_;
    // The old position has to be read before the write below, because the handles of a dragged
    // anchor move by the difference.
    const Point old = pointAt(at);
    setPointAt(at, q);
    updateBbox(at);
    if (whichPortion_ != 0) {
        if (!effects_detail::alternateHeld())
            adjustPartnerOf(knob);
    } else {
        const Point d(q.x - old.x, q.y - old.y);
        setPointAt(knob - 2, offsetBy(inHandleAt(knob), d));
        setPointAt(knob + 2, offsetBy(outHandleAt(knob), d));
    }
    updateBboxOfThree(knob);
    // Uses p rather than q, because bounds_ is in page coordinates and q in those of the path.
    bounds_ = unionRect(bounds_, Rect(p, Size(0, 0)));
    return knob;
}

void MBezier::adjustPartnerOf(int knob)
{
    if (whichPortion_ == 0 || knob < 2 || std::size_t(knob) + 3 >= points_.size())
        return;
    // Subtracting the portion reaches across the anchor: when the out-handle of knob 8 moves
    // (float 10), the in-handle at float 6 is turned.
    const int opposite = knob - whichPortion_;
    setPointAt(opposite, opposedHandle(anchorAt(knob), pointAt(knob + whichPortion_), pointAt(opposite)));
}

// With the anchor at (0, 0), toward at (3, 4) and measured 10 away, the slope gives d = 6 and e =
// 8, and the result is (-6, -8): opposite toward, at the measured length.
Point MBezier::opposedHandle(Point anchor, Point toward, Point measured)
{
    const float length = std::floor(std::hypot(measured.x - anchor.x, measured.y - anchor.y) + 0.5f);
    const float dx = std::floor(toward.x - anchor.x), dy = std::floor(toward.y - anchor.y);
    // A vertical offset would divide by zero, so it is settled here. A toward that lies on the
    // anchor also ends here, with the handle placed at anchor.y - length.
    if (dx == 0)
        return Point(anchor.x, dy < 0 ? anchor.y + length : anchor.y - length);
    // w lies between 0 and pi, so d is never negative while e takes the sign of the slope. The
    // sign of dx alone then picks the side of the anchor.
    const float w = std::numbers::pi_v<float> / 2 - std::atan(dy / dx);
    const float d = std::min(std::floor(std::sin(w) * length + 0.5f), length);
    const float e = std::min(std::floor(std::cos(w) * length + 0.5f), length);
    return dx < 0 ? Point(anchor.x + d, anchor.y + e) : Point(anchor.x - d, anchor.y - e);
}

void MBezier::addPointToRectAtCorner(Point p, Rect* rect, int knob) const
{
    if (!rect)
        return;
    *rect = unionRect(*rect, Rect(p, Size(0, 0)));
    if (knob < 2 || std::size_t(knob) + 3 >= points_.size())
        return;
    for (int at : { knob - 2, knob, knob + 2 }) {
        // The dragged part is left out because p, already in the rectangle, is its new position;
        // the stored one may be out of date.
        if (at == knob + whichPortion_)
            continue;
        *rect = unionRect(*rect, Rect(convertPointToView(pointAt(at)), Size(0, 0)));
    }
}

void MBezier::doWhatYouNeedToInResize(int knob)
{
    if (whichPortion_ != 0)
        connectHandles(knob);
}

// ----- Handle commands -----------------------------------------------------------------------------

void MBezier::pullHandles(int i, int how)
{
    const int k = knobForPoint(i);
    if (std::size_t(k) + 3 >= points_.size())
        return;
    const Point a = anchorAt(k);
    Point in = inHandleAt(k), out = outHandleAt(k);
    // Works on one coordinate at a time. The side on which the in-handle lies decides the
    // direction for both handles, and the out-handle goes the opposite way.
    auto axis = [how](float an, float& ih, float& oh) {
        if (how == 0) {
            ih = an;
            oh = an;
        } else if (how > 0) {
            // With the anchor at 100, the in-handle at 90 and the out-handle at 110, loosening
            // gives 85 and 115. Handles that lie on the anchor part as well, the in-handle to 105
            // and the out-handle to 95.
            if (an > ih) {
                ih -= 5;
                oh += 5;
            } else {
                ih += 5;
                oh -= 5;
            }
        } else if (an < ih) {
            // The limits stop a handle at the anchor instead of letting it pass: with the anchor
            // at 100, the in-handle at 112 and the out-handle at 97, the result is 107 and 100.
            ih = std::max(ih - 5, an);
            oh = std::min(oh + 5, an);
        } else {
            ih = std::min(ih + 5, an);
            oh = std::max(oh - 5, an);
        }
    };
    axis(a.x, in.x, out.x);
    // The axes are handled separately, so a handle's direction can change: an in-handle at offset
    // (20, 5) tightens to (15, 0).
    axis(a.y, in.y, out.y);
    setPointAt(k - 2, in);
    setPointAt(k + 2, out);
}

void MBezier::tighten()
{
    rewritePoints([this] {
        if (activePoint_ != 0)
            pullHandles(cornerForPoint(activePoint_), -1);
        else
            for (int i = 0; i <= length_; ++i)
                pullHandles(i, -1);
    });
}

void MBezier::loosen()
{
    rewritePoints([this] {
        if (activePoint_ != 0)
            pullHandles(cornerForPoint(activePoint_), 1);
        else
            for (int i = 0; i <= length_; ++i)
                pullHandles(i, 1);
    });
}

void MBezier::collapse()
{
    rewritePoints([this] {
        if (activePoint_ != 0)
            pullHandles(cornerForPoint(activePoint_), 0);
        else
            for (int i = 0; i <= length_; ++i)
                pullHandles(i, 0);
    });
}

// ----- Adding and deleting points --------------------------------------------------------------------

void MBezier::addPoint()
{
    // The anchor count before the insertion; the lambda takes it by value because length_ grows
    // inside.
    const int n = length_ + 1;
    if (points_.size() < std::size_t(n) * kFloats)
        return;
    rewritePoints([this, n] {
        // With no active anchor the last one is used, so the new point is appended at the end of
        // the path.
        const int e = activePoint_ == 0 ? length_ : cornerForPoint(activePoint_);
        points_.resize(std::size_t(n + 1) * kFloats, 0.0f);
        ops_.resize(std::size_t(n + 1), CurveToOp);
        ++length_;
        // length_ is already the new value, so this asks whether another anchor follows e.
        if (e < length_ - 1) {
            const Point a = anchorAt(knobForPoint(e)), b = anchorAt(knobForPoint(e + 1));
            const Point mid(std::floor((a.x + b.x) / 2), std::floor((a.y + b.y) / 2));
            // Runs from the end downwards so that each segment is copied before it is overwritten.
            // With four anchors and anchor 1 active, segments 3 and 2 move to 4 and 3, and the new
            // one takes place 2.
            for (int i = length_; i > e + 1; --i) {
                std::copy_n(points_.begin() + std::ptrdiff_t((i - 1) * kFloats), kFloats,
                    points_.begin() + std::ptrdiff_t(i * kFloats));
                ops_[std::size_t(i)] = ops_[std::size_t(i - 1)];
            }
            // Both handles start on the new anchor, which makes it a corner until they are pulled
            // out.
            setSegment(e + 1, mid, mid, mid);
            ops_[std::size_t(e + 1)] = CurveToOp;
            activePoint_ = knobForPoint(e + 1);
        } else {
            // After the last anchor the new one goes halfway back to the first. In a path of one
            // anchor the two are the same, so the new point falls on it, apart from the rounding
            // down.
            const Point a = anchorAt(knobForPoint(length_ - 1)), b = anchorAt(2);
            const Point mid(std::floor((a.x + b.x) / 2), std::floor((a.y + b.y) / 2));
            setSegment(length_, mid, mid, mid);
            ops_[std::size_t(length_)] = CurveToOp;
            activePoint_ = knobForPoint(length_);
        }
    });
}

void MBezier::deletePoint()
{
    // At least two anchors remain after a deletion, so a path with a single curve is refused.
    if (length_ < 2 || points_.size() < std::size_t(length_ + 1) * kFloats)
        return;
    rewritePoints([this] {
        const int e = activePoint_ == 0 ? length_ : cornerForPoint(activePoint_);
        if (e < length_) {
            // Runs upwards, each segment taking the place of the one before it. activePoint_ keeps
            // its value and so now names the anchor that followed the deleted one.
            for (int i = e; i < length_; ++i) {
                std::copy_n(points_.begin() + std::ptrdiff_t((i + 1) * kFloats), kFloats,
                    points_.begin() + std::ptrdiff_t(i * kFloats));
                ops_[std::size_t(i)] = ops_[std::size_t(i + 1)];
            }
            // Only the count shrinks; the vectors keep their size, and the segment past the new
            // end is no longer part of the path.
            --length_;
        } else {
            --length_;
            // The old last knob would lie past the end, so the new last anchor becomes active,
            // even if none was before.
            activePoint_ = knobForPoint(length_);
        }
    });
}

// ----- Archive ------------------------------------------------------------------------------------------

void MBezier::encodeWithCoder(Archiver& coder) const
{
    MPoly::encodeWithCoder(coder);
    // The points follow MPoly's part, and initWithCoder has to read the two in the same order.
    encodePoints(coder);
}

void MBezier::initWithCoder(Unarchiver& coder)
{
    const std::optional<int> own = coder.versionForClassName("MBezier");
    MPoly::initWithCoder(coder);
    decodePoints(coder);
    // An archive that names no version for this class counts as the current one, 420, and its
    // points are not rescaled.
    const int version = own.value_or(420);
    if (version == 2 || version == 3) {
        // The points did not yet carry the scale.
        const float sx = xscale_ != 0 && std::isfinite(xscale_) ? xscale_ : 1;
        // A zero or non-finite scale is replaced by 1, since applying it would flatten the path or
        // spoil its coordinates.
        const float sy = yscale_ != 0 && std::isfinite(yscale_) ? yscale_ : 1;
        transformAllPoints(sx, sy, 0, Point(0, 0));
    }
    // Comes last so that the rectangles are computed from the points after any rescaling.
    updateAllRects();
}

// ----- The handles of the Catmull-Rom fit ----------------------------------------------------------------

void ToBezier(Point p0, Point p1, Point p2, Point p3, Point* c1, Point* c2)
{
    // The tangent at p1 is (p2 - p0) / 2, and a Bézier handle is a third of it, hence the 6. For
    // (0, 0), (6, 0), (12, 6) and (18, 6), c1 is (8, 1) and c2 is (10, 5). Either result pointer
    // may be null.
    if (c1)
        *c1 = Point(p1.x + (p2.x - p0.x) / 6, p1.y + (p2.y - p0.y) / 6);
    if (c2)
        *c2 = Point(p2.x - (p3.x - p1.x) / 6, p2.y - (p3.y - p1.y) / 6);
}

} // namespace moldra
