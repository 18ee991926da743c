// What a graphic's own mouse loops (creating, resizing, placing polygon
// vertices) and its grid operations ask of the page canvas they run on.
//
// The canvas (canvas/graphic_view.h) takes the role, so graphics never see
// the canvas's class: each new graphic class reaches the page through these
// operations only. Graphics receive the canvas as a GraphicView pointer and
// turn it into the role with pageCanvas().
#pragma once

#include "platform/geometry.h"

#include <QImage>
#include <QList>

class QPainterPath;

namespace moldra {

class Graphic;
class GraphicView;
class KNRect;
class Color;
struct Event;

class PageCanvasRole {
public:
    virtual ~PageCanvasRole() = default;

    // ----- Where things are on the page

    // The page in page points.
    virtual Rect bounds() const = 0;
    // The part of the page the canvas shows.
    virtual Rect visibleRect() const = 0;
    // The event's location in page coordinates.
    virtual Point pagePointOfEvent(const Event& event) const = 0;

    // ----- Snapping

    // The step the grid snaps to at the moment (1 with snapping off).
    virtual float gridSpacing() const = 0;
    // The point snapped to the grid.
    virtual Point grid(Point p) const = 0;
    // The point snapped as the canvas snaps a dragged point: a page with
    // guides snaps to them first; any other canvas to its grid.
    virtual Point gridOrGuide(Point p) const { return grid(p); }

    // ----- Scrolling and rulers

    // Whether the canvas sits in a scroll view that can scroll it.
    virtual bool canScroll() const = 0;
    virtual void scrollPointToVisible(Point p) = 0;
    // The rulers of the canvas's scroll view mark the rectangle, or drop
    // their marks for none; a canvas without rulers ignores it.
    virtual void markRulers(KNRect* mark) = 0;

    // ----- The page cache

    // Renders the area into the page cache and shows it; tracked links are
    // brought up to date when asked.
    virtual void cacheAndUpdateLinks(const Rect& rect, bool updateLinks) = 0;
    // Shows the area again from the page cache as it stands.
    virtual void drawRect(const Rect& rect) = 0;
    // A picture of the graphic alone (the selection's picture) shown over
    // the page cache, the cache itself untouched.
    virtual void showOverPageCache(Graphic* graphic) = 0;
    // The page cache's pixels under the area, to be put back by
    // restoreCachePixels; none when the canvas keeps no cache, or its cache
    // does not hold all of the area.
    virtual QImage cachePixels(const Rect& area) const
    {
        (void)area;
        return {};
    }
    // Puts back, and shows, pixels cachePixels gave for the same area;
    // answers false, changing nothing, when they no longer fit the cache.
    virtual bool restoreCachePixels(const Rect& area, const QImage& pixels)
    {
        (void)area, (void)pixels;
        return false;
    }
    // The object links under the area hear that it changed.
    virtual void updateTrackedLinks(const Rect& rect) = 0;

    // ----- Instance drawing: feedback over everything else

    // A path (page coordinates) stroked with a hairline until it is cleared
    // or the screen under it is redrawn.
    virtual void drawInstance(const QPainterPath& pagePath, const Color& color,
        const QList<qreal>& dashes = {}) = 0;
    virtual void clearInstance() = 0;
    // The whole canvas is painted again on its next paint.
    virtual void setNeedsDisplay() = 0;
};

// The canvas in its role; none for none.
PageCanvasRole* pageCanvas(GraphicView* view);

} // namespace moldra
