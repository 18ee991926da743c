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
    const Point a = anchorAt(knob), in = inHandleAt(knob), out = outHandleAt(knob);
    const float length = std::floor(std::hypot(out.x - a.x, out.y - a.y) + 0.5f);
    const float dx = std::floor(in.x - a.x), dy = std::floor(in.y - a.y);
    Point result;
    if (dx == 0) {
        result = Point(a.x, dy < 0 ? a.y + length : a.y - length);
    } else {
        const float w = std::numbers::pi_v<float> / 2 - std::atan(dy / dx);
        const float d = std::min(std::floor(std::sin(w) * length + 0.5f), length);
        const float e = std::min(std::floor(std::cos(w) * length + 0.5f), length);
        result = dx < 0 ? Point(a.x + d, a.y + e) : Point(a.x - d, a.y - e);
    }
    setPointAt(knob + 2, result);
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
    PageCanvasRole* view = pageCanvas(canvas);
    if (!view)
        return false;
    const bool polySpline = createsStraightSegments();
    const float spacing = view->gridSpacing();
    const float zoom = applicationZoom();
    const QWidget* window = event.windowWidget.data();
    const int arrow = beginPointByPointCreation();
    const bool alternate = event.hasModifier(AlternateKeyFlag);
    const Rect page = view->bounds();

    auto snapped = [view](const Event& e) { return view->grid(view->pagePointOfEvent(e)); };
    const Point start = polySpline ? view->gridOrGuide(view->pagePointOfEvent(event)) : snapped(event);
    showRulerPointIn(start, canvas);
    length_ = 0;
    freePoints();
    allocateChunk();
    ops_[0] = MoveToOp;
    setSegment(0, Point(), Point(), Point());
    translate2_ = start;
    bbox_ = { 0, 0, 0, 0 };
    drawRect_ = Rect();
    updateRects();

    const TrackingLoopState loopState(false);
    const Rect first = beginTrackingOverCache(view, *this);
    Rect shown = first;
    // The path so far over the page cache; the segment being made, the
    // tangent of its anchor's handle and the handle marks over it.
    auto show = [&](Point mouse, bool drawSegment) {
        getDrawRect();
        updateRects();
        const Rect before = shown;
        shown = extendedBounds();
        showTrackingStep(view, *this, before, mouse, view->canScroll());
        const int k = knobForPoint(length_ + 1);
        QPainterPath feedback;
        if (drawSegment) {
            const Point from = convertPointToView(anchorAt(knobForPoint(length_)));
            const Point c1 = convertPointToView(outHandleAt(knobForPoint(length_)));
            const Point c2 = convertPointToView(inHandleAt(k)), to = convertPointToView(anchorAt(k));
            feedback.moveTo(from.x, from.y);
            feedback.cubicTo(c1.x, c1.y, c2.x, c2.y, to.x, to.y);
            feedback.moveTo(c2.x, c2.y);
            feedback.lineTo(mouse.x, mouse.y);
            addHandleCross(feedback, c2, zoom);
        }
        addHandleCross(feedback, mouse, zoom);
        view->drawInstance(feedback, Color::black());
    };

    EventPump& pump = EventPump::shared();
    const EventMask betweenPoints = LeftMouseDownMask | ApplicationDefinedMask | KeyDownMask;
    Event e = pump.nextEventMatchingMask(LeftMouseDownMask | LeftMouseUpMask | LeftMouseDraggedMask);
    Event putBack;
    bool firstDone = false;
    Point anchor = start;
    for (;;) {
        if (!e || e.is(EventType::KeyDown))
            break;
        if (e.is(EventType::LeftMouseDown)) {
            if (e.clickCount > 1) {
                // The first click of the double click placed an anchor: a
                // poly-spline drops it, a spline only when it closes.
                if ((polySpline || g2Flags_.closepath) && length_ > 0)
                    --length_;
                pump.nextEventMatchingMask(LeftMouseUpMask);
                break;
            }
            if (e.windowWidget.data() != window || !pointInRect(view->pagePointOfEvent(e), page)) {
                putBack = e;
                break;
            }
            anchor = snapped(e);
            setAllThree(anchor);
            e = pump.nextEventMatchingMask(LeftMouseUpMask | LeftMouseDraggedMask);
        } else if (!e.is(EventType::LeftMouseDragged) && !e.is(EventType::LeftMouseUp)) {
            putBack = e;
            break;
        }
        // Pulling the handle out of the anchor, until the button goes up. A
        // poly-spline's segment stays straight until the mouse leaves a
        // small square round the anchor.
        bool draggedOut = false;
        while (e && !e.is(EventType::LeftMouseUp)) {
            const Point p = snapped(e);
            if (!polySpline || draggedOut || std::fabs(p.x - anchor.x) > 4 || std::fabs(p.y - anchor.y) > 4) {
                draggedOut = true;
                setFirstFromSecondFirst(p, !firstDone);
            }
            show(p, firstDone);
            showRulerPointIn(p, canvas);
            e = pump.nextEventMatchingMask(LeftMouseUpMask | LeftMouseDraggedMask);
        }
        if (!e)
            break;
        // Releasing on the first anchor closes the path (a path of one
        // anchor has nothing to close).
        const Point up = snapped(e);
        if (firstDone && std::fabs(up.x - start.x) <= spacing && std::fabs(up.y - start.y) <= spacing) {
            g2Flags_.closepath = 1;
            adjustFirstPointsHandles(knobForPoint(length_));
            break;
        }
        if (!firstDone) {
            firstDone = true;
        } else {
            ++length_;
            ensureCapacity(length_ + 2);
            ops_[std::size_t(length_)] = polySpline && !draggedOut ? LineToOp : CurveToOp;
        }
        show(up, false);
        e = pump.nextEventMatchingMask(betweenPoints);
    }

    return endPointByPointCreation(view, pump, putBack, alternate, arrow, shown, first);
}

} // namespace moldra
