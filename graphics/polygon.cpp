/*
 * Lays out a polygon's vertices with the mouse and decides whether the result is kept. createIn
 * records the first point and hands the event loop to placePointByPoint, which calls back into a
 * local steps object that appends segments to this same polygon and redraws the band. Once the
 * loop returns, the outline may be closed, the feedback is cleared and a polygon with too few
 * segments is emptied.
 */
#include "graphics/polygon.h"

#include "graphics/page_canvas_role.h"
#include "graphics/point_placing.h"

#include "framework/app_kestrin.h"

#include "platform/event_pump.h"

#include <QPainterPath>

#include <vector>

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
    // Only the head at the end is dropped: 3 becomes 1, keeping the start's, and 2 becomes 0.
    if (arrow == 2 || arrow == 3)
        gFlags_.arrow = arrow == 3 ? 1 : 0;

    const Point first = view ? view->grid(view->pagePointOfEvent(event)) : event.location;
    startRecordingAt(first);
    // A vertex goes where the last press or drag went; the feedback is the
    // polygon so far and the band from its last vertex.
    struct VertexSteps final : PointPlacingSteps {
        Polygon& polygon;
        PageCanvasRole* view;
        Point last, vertex;
        VertexSteps(Polygon& p, PageCanvasRole* v, Point first) : polygon(p), view(v), last(first), vertex(first) { }

        void pressed(Point p) override { follow(p); }
        void dragged(Point p) override { follow(p); }
        Point released(Point) override { return vertex; }
        void committed(Point p) override
        {
            // The segment's new end is passed first and its start second, so last may move on only
            // after this call.
            polygon.appendSegment(p, last);
            last = p;
            lastPoint_ = p;
        }
        bool otherEventsEndPlacing() const override { return true; }
        void follow(Point current)
        {
            vertex = current;
            if (!view)
                return;
            QPainterPath path;
            const std::vector<Point> placed = polygon.absolutePoints();
            path.moveTo(placed.front().x, placed.front().y);
            for (std::size_t i = 1; i < placed.size(); ++i)
                path.lineTo(placed[i].x, placed[i].y);
            path.lineTo(current.x, current.y);
            view->drawInstance(path, Color::calibratedWhite(0));
            view->scrollPointToVisible(current);
        }
    };
    VertexSteps steps(*this, view, first);
    const PointPlacingEnd end = placePointByPoint(view, event, first, view ? view->visibleRect() : Rect(), steps);
    // Closing needs two segments already: A-B-C gains C-A and reaches 3, while a lone A-B would
    // only be doubled back and is left to fail the test below.
    const bool close = end.closedAtStart || !event.hasModifier(AlternateKeyFlag);
    if (close && length_ > 1)
        appendSegment(first, steps.last);

    if (view)
        view->clearInstance();
    if (end.putBack)
        EventPump::shared().postEvent(end.putBack, true);
    // Restored before the outcome is known, so a discarded polygon gets its arrow setting back
    // too.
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
