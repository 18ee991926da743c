// MBezier and MPolyBez: the creation loop, anchor by anchor, and the small
// operations that place the handles of a new anchor.
//
// The path so far is shown over the page cache, drawn as a resize draws it
// (the quick frame); the segment being placed, its tangent and the handle
// marks are drawn as instance drawing over it.

#include "effects/mbezier.h"
#include "effects/meta_graphic_support.h"

#include "graphics/page_canvas_role.h"
#include "graphics/tracking_support.h"

#include "platform/event_pump.h"

#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace moldra {

using namespace effects_detail;

namespace {

Point mirrored(Point p, Point through)
{
    return Point(2 * through.x - p.x, 2 * through.y - p.y);
}

// The hollow cross a handle shows while it is pulled, in page units of the
// zoom.
void addHandleCross(QPainterPath& path, Point p, float zoom)
{
    const float u = 1 / zoom;
    path.addRect(p.x - u, p.y - 4 * u, 3 * u, 3 * u);
    path.addRect(p.x - u, p.y + 2 * u, 3 * u, 3 * u);
    path.addRect(p.x - 4 * u, p.y - u, 3 * u, 3 * u);
    path.addRect(p.x + 2 * u, p.y - u, 3 * u, 3 * u);
}

} // namespace

void MBezier::setAllThree(Point p)
{
    ensureCapacity(length_ + 2);
    const Point q = convertPointFromView(p);
    setSegment(length_ + 1, q, q, q);
}

void MBezier::setFirstFromSecondFirst(Point p, bool first)
{
    ensureCapacity(length_ + 2);
    const int k = knobForPoint(first ? 0 : length_ + 1);
    const Point out = convertPointFromView(p);
    setPointAt(k + 2, out);
    setPointAt(k - 2, mirrored(out, anchorAt(k)));
}

void MBezier::adjustFirstPointsHandles(int) { }

void MBezier::setSecondCpOf(int knob)
{
    if (knob < 2 || std::size_t(knob) + 3 >= points_.size())
        return;
    setPointAt(knob + 2, opposedHandle(anchorAt(knob), inHandleAt(knob), outHandleAt(knob)));
}

void MBezier::setFirstControlPoint(Point p)
{
    ensureCapacity(length_ + 2);
    const int k = knobForPoint(length_ + 1), prev = knobForPoint(length_);
    setPointAt(k - 2, convertPointFromView(p));
    const Point a = anchorAt(prev), out = outHandleAt(prev), in = inHandleAt(k);
    const Point nextAnchor = anchorAt(k);
    const Point pulled(std::floor((out.x + a.x + (in.x - nextAnchor.x) * 0.33f) / 2 + 0.5f),
        std::floor((out.y + a.y + (in.y - nextAnchor.y) * 0.33f) / 2 + 0.5f));
    setPointAt(prev + 2, pulled);
    setPointAt(prev - 2, mirrored(pulled, a));
}

void MBezier::fillNextControlPoints(int knob)
{
    const int prev = knob - kFloats;
    if (prev < 2 || std::size_t(knob) + 3 >= points_.size())
        return;
    const Point a = anchorAt(knob), b = anchorAt(prev);
    const Point in(a.x - std::floor((a.x - b.x) * 0.33f + 0.5f), a.y - std::floor((a.y - b.y) * 0.33f + 0.5f));
    setPointAt(knob - 2, in);
    setPointAt(knob + 2, mirrored(in, a));
    const Point out = outHandleAt(prev);
    const Point pulled(std::floor((out.x + b.x + (a.x - b.x) * 0.33f) * 0.5f + 0.5f),
        std::floor((out.y + b.y + (a.y - b.y) * 0.33f) * 0.5f + 0.5f));
    setPointAt(prev + 2, pulled);
    setPointAt(prev - 2, mirrored(pulled, b));
}

bool MBezier::createIn(const Event& event, GraphicView* canvas)
{
    // A press places an anchor, the drag pulls its handle out. A
    // poly-spline's segment stays straight until the mouse leaves a small
    // square round the anchor.
    struct BezierSteps final : PathPlacingSteps {
        MBezier& path;
        const bool polySpline;
        const float zoom = applicationZoom();
        bool firstDone = false;
        bool draggedOut = false;
        Point anchor;
        explicit BezierSteps(MBezier& bezier) : path(bezier), polySpline(bezier.createsStraightSegments()) { }

        Point start(PageCanvasRole& view, const Event& press) const override
        {
            return polySpline ? view.gridOrGuide(view.pagePointOfEvent(press)) : PathPlacingSteps::start(view, press);
        }
        void placeOrigin() override { path.setSegment(0, Point(), Point(), Point()); }
        void pressed(Point p) override
        {
            anchor = p;
            draggedOut = false;
            path.setAllThree(p);
        }
        void follow(Point p) override
        {
            if (!polySpline || draggedOut || std::fabs(p.x - anchor.x) > 4 || std::fabs(p.y - anchor.y) > 4) {
                draggedOut = true;
                path.setFirstFromSecondFirst(p, !firstDone);
            }
            show(p, firstDone);
        }
        // A path of one anchor has nothing to close.
        bool mayClose() const override { return firstDone; }
        void closed() override { path.adjustFirstPointsHandles(path.knobForPoint(path.length_)); }
        void committed(Point p) override
        {
            if (!firstDone) {
                firstDone = true;
            } else {
                ++path.length_;
                path.ensureCapacity(path.length_ + 2);
                path.ops_[std::size_t(path.length_)] = polySpline && !draggedOut ? LineToOp : CurveToOp;
            }
            show(p, false);
        }
        // A poly-spline drops the first click's anchor of a double click.
        bool doubleClickDropsItsPoint() const override { return polySpline; }
        bool otherEventsEndPlacing() const override { return true; }
        bool keysEndPlacing() const override { return true; }

        // The segment being made, the tangent of its anchor's handle and
        // the handle marks.
        void show(Point mouse, bool drawSegment)
        {
            path.getDrawRect();
            const int k = path.knobForPoint(path.length_ + 1);
            QPainterPath feedback;
            if (drawSegment) {
                const int previous = path.knobForPoint(path.length_);
                const Point from = path.convertPointToView(path.anchorAt(previous));
                const Point c1 = path.convertPointToView(path.outHandleAt(previous));
                const Point c2 = path.convertPointToView(path.inHandleAt(k)), to = path.convertPointToView(path.anchorAt(k));
                feedback.moveTo(from.x, from.y);
                feedback.cubicTo(c1.x, c1.y, c2.x, c2.y, to.x, to.y);
                feedback.moveTo(c2.x, c2.y);
                feedback.lineTo(mouse.x, mouse.y);
                addHandleCross(feedback, c2, zoom);
            }
            addHandleCross(feedback, mouse, zoom);
            path.showPlacingStep(*this, mouse, feedback);
        }
    };
    BezierSteps steps(*this);
    return createPointByPoint(event, canvas, steps);
}

} // namespace moldra
