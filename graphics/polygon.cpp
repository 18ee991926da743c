#include "graphics/polygon.h"

#include "graphics/page_canvas_role.h"

#include "framework/app_kestrin.h"

#include "platform/event_pump.h"

#include <QPainterPath>

#include <cmath>

namespace moldra {

MOLDRA_DEFINE_CLASS(Polygon, Scribble, 0)

Polygon* Polygon::init()
{
    Scribble::init();
    return this;
}

const GraphicCursor* Polygon::cursor() const
{
    return AppKestrin::crossCursor();
}

bool Polygon::createIn(const Event& event, GraphicView* canvas)
{
    PageCanvasRole* view = pageCanvas(canvas);
    gFlags_.initialized = 1;
    // A head at the end would sit on the rubber band's moving end while
    // placing; it comes back once the polygon is placed.
    const int arrow = lineArrow();
    if (arrow == 2 || arrow == 3)
        gFlags_.arrow = arrow == 3 ? 1 : 0;

    auto snapped = [view](const Event& e) { return view ? view->grid(view->pagePointOfEvent(e)) : e.location; };
    const Point first = snapped(event);
    const Rect visible = view ? view->visibleRect() : Rect();
    const float spacing = view ? view->gridSpacing() : 1.0f;
    const QWidget* window = event.windowWidget.data();
    bool close = !event.hasModifier(AlternateKeyFlag);
    startRecordingAt(first);
    Point last = first;

    // The feedback: the polygon so far and the band from its last vertex.
    auto showBand = [&](Point current) {
        if (!view)
            return;
        QPainterPath path;
        const std::vector<Point> placed = absolutePoints();
        path.moveTo(placed.front().x, placed.front().y);
        for (std::size_t i = 1; i < placed.size(); ++i)
            path.lineTo(placed[i].x, placed[i].y);
        path.lineTo(current.x, current.y);
        view->drawInstance(path, Color::calibratedWhite(0));
        view->scrollPointToVisible(current);
    };

    EventPump& pump = EventPump::shared();
    Event e = pump.nextEventMatchingMask(LeftMouseUpMask | LeftMouseDraggedMask);
    Point pressPoint = first;
    Event cancelling;
    bool finished = false;
    while (!finished) {
        if (!e) {
            // The application is quitting: end with what was placed.
            finished = true;
        } else if (e.is(EventType::LeftMouseDown)) {
            if (e.clickCount > 1) {
                finished = true;
                pump.nextEventMatchingMask(LeftMouseUpMask);
            } else if (e.windowWidget.data() != window
                || (view && !pointInRect(view->pagePointOfEvent(e), visible))) {
                finished = true;
                cancelling = e;
            } else {
                pressPoint = snapped(e);
            }
        } else if (e.is(EventType::PlatformDefined) || e.is(EventType::SystemDefined)
            || e.is(EventType::ApplicationDefined)) {
            // Not ours to place a vertex with (an application-defined event
            // has no mouse location); it takes effect once placing ends.
            finished = true;
            cancelling = e;
        }

        Point vertex = pressPoint;
        if (!finished) {
            while (e && !e.is(EventType::LeftMouseUp)) {
                vertex = snapped(e);
                showBand(vertex);
                e = pump.nextEventMatchingMask(LeftMouseUpMask | LeftMouseDraggedMask);
            }
            if (std::abs(vertex.x - first.x) <= spacing && std::abs(vertex.y - first.y) <= spacing) {
                finished = true;
                close = true;
            }
        }

        if (finished) {
            if (close && length_ > 1)
                appendSegment(first, last);
        } else {
            appendSegment(vertex, last);
            last = vertex;
            lastPoint_ = vertex;
            e = pump.nextEventMatchingMask(LeftMouseDownMask | ApplicationDefinedMask);
        }
    }

    if (view)
        view->clearInstance();
    if (cancelling)
        pump.postEvent(cancelling, true);
    gFlags_.arrow = std::uint32_t(arrow) & 3u;

    if (length_ >= (close ? 3 : 2)) {
        shrinkToLength();
        return true;
    }
    freePoints();
    length_ = 0;
    if (view)
        view->setNeedsDisplay();
    return false;
}

} // namespace moldra
