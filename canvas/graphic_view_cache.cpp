// GraphicView: the page cache and the selection cache, the geometry of the
// widget, painting, and the render of page areas, each a short set-up of the
// page renderer (page_renderer.h), which sends only the graphics that meet
// the area and composes the pictures of graphics that keep one. The server
// renders a damaged area rounded out to whole device pixels, so a page mended
// area by area equals the page rendered in one piece. Knobs are never
// rendered: the screen paints them over the page.

#include "canvas/graphic_view.h"

#include "canvas/flipped_view.h"
#include "canvas/graphic_view_links.h"
#include "canvas/page_cache_window.h"
#include "canvas/page_index.h"
#include "canvas/page_renderer.h"

#include "graphics/graphic.h"
#include "graphics/own_picture_role.h"

#include "platform/event.h"
#include "platform/logging.h"
#include "platform/ps_context.h"
#include "platform/ps_server_pool.h"

#include <QPaintEvent>
#include <QPainter>
#include <QTransform>

#include <atomic>
#include <cmath>
#include <functional>

namespace moldra {

namespace {

PSServerPool* assignedPool = nullptr;
std::atomic<bool> antialiasing { true };

// What `draw` writes into a screen context: the canvas's ground.
QByteArray screenText(const std::function<void()>& draw)
{
    PSScreenContext context;
    PSContextScope scope(context);
    draw();
    return context.takeJob();
}

// Whether a page cache holding `held` holds less than its page's raster:
// the page zoomed in far (page_cache_window.h).
bool holdsPart(const QRect& held, QSize raster)
{
    return held != QRect(QPoint(), raster);
}

// The page's index, made at its first use.
PageIndex* pageIndexOf(std::shared_ptr<PageIndex>& index)
{
    if (!index)
        index = std::make_shared<PageIndex>();
    return index.get();
}

// A cache that comes to hold part of its page keeps no picture of a graphic
// that paints itself onto the raster (PageRenderer::setPicturesKept): those
// kept while it held the whole page go, or they would stay until the next
// zoom, each holding its graphic whole at the zoom.
void dropPicturesOnceWindowed(bool heldPart, const QRect& held, QSize raster, const GraphicList& graphics)
{
    if (heldPart || !holdsPart(held, raster))
        return;
    for (const GraphicPtr& g : graphics) {
        if (const auto* own = dynamic_cast<const OwnPictureRole*>(g.get()); own && own->paintsDirectly())
            g->freeCache();
    }
}

} // namespace

// ---------------------------------------------------------------------------
// The pool

void GraphicView::setServerPool(PSServerPool* pool)
{
    assignedPool = pool;
}

PSServerPool& GraphicView::serverPool()
{
    if (assignedPool)
        return *assignedPool;
    static PSServerPool pool;
    return pool;
}

void GraphicView::setAntialias(bool antialias)
{
    antialiasing = antialias;
}

bool GraphicView::antialias()
{
    return antialiasing;
}

const PageIndex& GraphicView::pageIndex()
{
    PageIndex& index = *pageIndexOf(pageIndex_);
    index.follow(glist_);
    return index;
}

// ---------------------------------------------------------------------------
// Geometry

Rect GraphicView::frame() const
{
    return Rect(float(pos().x()), float(pos().y()), frameSize_.width, frameSize_.height);
}

Rect GraphicView::visibleRect() const
{
    const QWidget* parent = parentWidget();
    if (!parent)
        return bounds_;
    const QRect parentArea = parent->rect();
    const QRect mine = QRect(mapFromParent(parentArea.topLeft()), parentArea.size()).intersected(rect());
    if (mine.isEmpty())
        return Rect();
    return intersectionRect(pageRectFromWidget(QRectF(mine)), bounds_);
}

QPointF GraphicView::widgetPointFromPage(Point p) const
{
    return QPointF((double(p.x) - bounds_.minX()) * zoom_, (double(bounds_.maxY()) - p.y) * zoom_);
}

Point GraphicView::pagePointFromWidget(const QPointF& p) const
{
    return Point(float(bounds_.minX() + p.x() / zoom_), float(bounds_.maxY() - p.y() / zoom_));
}

QRectF GraphicView::widgetRectFromPage(const Rect& r) const
{
    return QRectF((double(r.minX()) - bounds_.minX()) * zoom_, (double(bounds_.maxY()) - r.maxY()) * zoom_,
        double(r.width()) * zoom_, double(r.height()) * zoom_);
}

Rect GraphicView::pageRectFromWidget(const QRectF& r) const
{
    return Rect(float(bounds_.minX() + r.x() / zoom_), float(bounds_.maxY() - r.bottom() / zoom_),
        float(r.width() / zoom_), float(r.height() / zoom_));
}

Point GraphicView::pagePointOfEvent(const Event& event) const
{
    return pagePointFromWidget(toQPointF(event.locationIn(this)));
}

void GraphicView::setFrameSize(Size size)
{
    if (size == frameSize_)
        return;
    frameSize_ = size;
    bounds_.size = Size(size.width / zoom_, size.height / zoom_);
    resize(int(std::ceil(size.width)), int(std::ceil(size.height)));
    if (editView_)
        editView_->setGeometry(rect());
    if (gv2Flags_.isZooming)
        return;
    const int width = int(std::ceil(zoom_ * bounds_.size.width - 1e-4));
    const int height = int(std::ceil(zoom_ * bounds_.size.height - 1e-4));
    resetCache(width > 0 && height > 0 ? QSize(width, height) : QSize());
    resetGUP();
    cacheAndUpdateLinks(bounds_, false);
}

// ---------------------------------------------------------------------------
// The page cache

void GraphicView::cacheAndUpdateLinks(const Rect&, bool) { }

void GraphicView::cacheAndFlush(const Rect& rect)
{
    cache(rect);
    flushWindow();
}

void GraphicView::drawRect(const Rect&)
{
    qCInfo(lcCanvas) << "GraphicViewKestrin does drawSelf:";
}

void GraphicView::drawGround(const Rect&) { }

void GraphicView::setUpGround(PageRenderer& renderer, const Rect& rect)
{
    std::function<void(QPainter&)> paint = templatePainter();
    if (!paint) {
        renderer.setGround(screenText([&] { drawGround(rect); }));
        return;
    }
    groundPart_ = GroundPart::Below;
    const QByteArray below = screenText([&] { drawGround(rect); });
    groundPart_ = GroundPart::Above;
    const QByteArray above = screenText([&] { drawGround(rect); });
    groundPart_ = GroundPart::All;
    renderer.setGround(below);
    renderer.setGroundPainter(std::move(paint), above);
}

void GraphicView::resetCache(QSize raster)
{
    const bool heldPart = !cacheImage_.isNull() && holdsPart(cacheWindow_, cacheRaster_);
    cacheRaster_ = raster;
    if (raster.isEmpty()) {
        cacheImage_ = QImage();
        cacheWindow_ = QRect();
        return;
    }
    cacheWindow_ = pageCacheWindow(QRect(QPoint(), raster), widgetRectFromPage(visibleRect()).toAlignedRect());
    cacheImage_ = QImage(cacheWindow_.size(), QImage::Format_RGB32);
    cacheImage_.fill(Qt::white);
    dropPicturesOnceWindowed(heldPart, cacheWindow_, cacheRaster_, glist_);
}

Rect GraphicView::cachedPageRect() const
{
    return holdsPart(cacheWindow_, cacheRaster_) ? intersectionRect(pageRectFromWidget(QRectF(cacheWindow_)), bounds_)
                                                 : bounds_;
}

void GraphicView::followShownArea()
{
    if (cacheImage_.isNull() || dontCache())
        return;
    const QRect raster(QPoint(), cacheRaster_);
    const QRect shown = widgetRectFromPage(visibleRect()).toAlignedRect();
    if (!pageCacheMustMove(raster, cacheWindow_, shown))
        return;
    const QRect window = pageCacheWindow(raster, shown);
    dropPicturesOnceWindowed(holdsPart(cacheWindow_, cacheRaster_), window, cacheRaster_, glist_);
    const QRect kept = window.intersected(cacheWindow_);
    QImage moved(window.size(), QImage::Format_RGB32);
    moved.fill(Qt::white);
    if (!kept.isEmpty()) {
        QPainter painter(&moved);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(kept.topLeft() - window.topLeft(), cacheImage_, kept.translated(-cacheWindow_.topLeft()));
    }
    cacheImage_ = std::move(moved);
    cacheWindow_ = window;
    // Rendered as a mend of those areas is, so the pixels kept and the new
    // ones meet as in a render of the whole window.
    for (const QRect& missing : QRegion(window).subtracted(QRegion(kept)))
        renderIntoCache(pageRectFromWidget(QRectF(missing)));
}

void GraphicView::renderIntoCache(const Rect& area)
{
    if (cacheImage_.isNull())
        return;
    followShownArea();
    const Rect held = cachedPageRect();
    Rect clipped = intersectionRect(area, held);
    if (isEmptyRect(clipped))
        return;
    // The page's route changed (every render sent to the server, or no
    // longer): the two routes' pictures differ at edges within the
    // tolerance of the comparison, so the page is rendered whole, and no
    // mended area stands out against what lies around it.
    const bool inProcess = PageRenderer::pagesPaintedHere();
    if (cacheInProcess_ != inProcess)
        clipped = held;
    if (clipped == held)
        cacheInProcess_ = inProcess;
    PageRenderer renderer(serverPool(), bounds_, zoom_);
    renderer.setWindow(cacheWindow_);
    renderer.setPicturesKept(!holdsPart(cacheWindow_, cacheRaster_));
    renderer.setArea(clipped);
    renderer.setIndex(pageIndexOf(pageIndex_));
    setUpGround(renderer, clipped);
    renderer.renderInto(glist_, cacheImage_);
}

void GraphicView::renderDirect(const Rect& area)
{
    const Rect visible = visibleRect();
    if (isEmptyRect(visible))
        return;
    const QRect window = widgetRectFromPage(visible).toAlignedRect();
    PageRenderer renderer(serverPool(), bounds_, zoom_);
    renderer.setWindow(window);
    Rect drawn = visible;
    if (window == directWindow_ && !directImage_.isNull()) {
        drawn = intersectionRect(area, visible);
        if (isEmptyRect(drawn))
            return;
        renderer.setArea(drawn);
    } else {
        // A new view of the page: all of it is drawn afresh.
        directImage_ = QImage();
        directWindow_ = window;
    }
    renderer.setIndex(pageIndexOf(pageIndex_));
    setUpGround(renderer, drawn);
    renderer.renderInto(glist_, directImage_);
    updateScreen(drawn);
}

QImage GraphicView::renderPageArea(const Rect& area, bool transparent, const GraphicList* only)
{
    PageRenderer renderer(serverPool(), bounds_, zoom_);
    if (!cacheImage_.isNull()) {
        renderer.setWindow(QRect(QPoint(), cacheRaster_));
        // Drawn as the cache draws it.
        renderer.setPicturesKept(!holdsPart(cacheWindow_, cacheRaster_));
    }
    renderer.setTransparent(transparent);
    if (!isEmptyRect(area))
        renderer.setArea(area);
    if (!transparent)
        setUpGround(renderer, isEmptyRect(area) ? bounds_ : area);
    if (!only)
        renderer.setIndex(pageIndexOf(pageIndex_));
    return renderer.render(only ? *only : glist_);
}

void GraphicView::cacheListIntoWithTransparentBackgroundTight(const GraphicList& list, QImage& image,
    bool transparent, bool tight)
{
    const Rect box = tight ? getBestBBoxOfArray(list) : getBBoxOfArray(list);
    // The box grown by one point, at the zoom, must fit.
    const QSize need = PageRenderer::pictureSizeOf(box, zoom_);
    const int needWidth = need.width();
    const int needHeight = need.height();
    const QImage::Format format = transparent ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    if (image.isNull() || image.width() < needWidth || image.height() < needHeight) {
        QImage larger(std::max(needWidth, image.width()), std::max(needHeight, image.height()), format);
        larger.fill(transparent ? Qt::transparent : Qt::white);
        image = larger;
    } else if (image.format() != format) {
        image = image.convertToFormat(format);
    }
    if (list.empty())
        return;
    // The box's corner at the image's lower-left corner: the page rendered
    // is the image's, with its origin there. Only the box (and the reach of
    // anti-aliasing round it) is rendered: the picture is as large as the
    // page for the selection cache, and rendering all of it cost a page's
    // render for one small graphic. The rest is cleared here, so nothing of
    // an earlier picture stays.
    image.fill(transparent ? Qt::transparent : Qt::white);
    PageRenderer::forPictureOf(serverPool(), box, zoom_, image, transparent).renderInto(list, image);
}

void GraphicView::cacheSelection()
{
    QImage& picture = selectionCache();
    cacheListIntoWithTransparentBackground(slist_, picture, true);
}

void GraphicView::recacheSelectionUpdateLinks(bool updateLinks)
{
    if (slist_.empty())
        return;
    const Rect box = getBBoxOfArray(slist_);
    gvFlags_.cacheing = 1;
    drawRect(box);
    gvFlags_.cacheing = 0;
    updateScreen(box);
    if (updateLinks && !gvFlags_.suspendLinkUpdate)
        updateTrackedLinks(box);
}

void GraphicView::compositeSelection(const Rect& r)
{
    overlay_.selectionShown = true;
    overlay_.selectionRect = r;
    const QRect area = widgetRectFromPage(r).toAlignedRect();
    pendingRepaint_ += area;
    update(area);
    flushWindow();
}

void GraphicView::cacheGraphic(Graphic* graphic)
{
    if (!graphic)
        return;
    const Rect area = graphic->extendedBounds();
    const QRect window = widgetRectFromPage(area).toAlignedRect().intersected(cacheWindow_);
    if (!cacheImage_.isNull() && !window.isEmpty()) {
        // On top of everything, as a newly made frontmost graphic is.
        if (cacheInProcess_ != PageRenderer::pagesPaintedHere()) {
            // The page's route changed: all of it again.
            renderIntoCache(bounds_);
            updateScreen(area);
            return;
        }
        PageRenderer renderer(serverPool(), bounds_, zoom_);
        renderer.setWindow(window);
        renderer.setTransparent(true);
        renderer.setPicturesKept(!holdsPart(cacheWindow_, cacheRaster_));
        const QImage layer = renderer.render({ std::shared_ptr<Graphic>(std::shared_ptr<Graphic>(), graphic) });
        if (!layer.isNull()) {
            QPainter painter(&cacheImage_);
            painter.drawImage(window.topLeft() - cacheWindow_.topLeft(), layer);
        }
    }
    updateScreen(area);
}

QImage GraphicView::createCacheImage(const QImage* image) const
{
    int width, height;
    if (dontCache()) {
        width = int(std::ceil(bounds_.size.width));
        height = int(std::ceil(bounds_.size.height));
    } else {
        width = int(std::ceil(zoom_ * bounds_.size.width - 1e-4));
        height = int(std::ceil(zoom_ * bounds_.size.height - 1e-4));
    }
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (image && image->width() == width && image->height() == height)
        return *image;
    QImage made(width, height, QImage::Format_ARGB32_Premultiplied);
    made.fill(Qt::transparent);
    return made;
}

namespace {

// One picture for all canvases: only the canvas tracking the mouse uses it.
QImage& sharedSelectionPicture()
{
    static QImage shared;
    return shared;
}

} // namespace

QImage& GraphicView::selectionCache()
{
    QImage& shared = sharedSelectionPicture();
    shared = createCacheImage(&shared);
    return shared;
}

// ---------------------------------------------------------------------------
// The screen

void GraphicView::updateScreen(const Rect& area)
{
    if (isEmptyRect(area))
        return;
    dropOverlaysMeeting(area);
    const QRect pixels = widgetRectFromPage(area).toAlignedRect().intersected(rect());
    if (pixels.isEmpty())
        return;
    pendingRepaint_ += pixels;
    update(pixels);
}

void GraphicView::dropOverlaysMeeting(const Rect& area)
{
    // What was drawn over the page is gone where the page is drawn again.
    if (overlay_.selectionShown && intersectsRect(area, overlay_.selectionRect)) {
        overlay_.selectionShown = false;
        update(widgetRectFromPage(overlay_.selectionRect).toAlignedRect());
    }
    if (!overlay_.instancePath.isEmpty()) {
        const QRectF b = overlay_.instancePath.boundingRect();
        const Rect instance(float(b.x()) - 1, float(b.y()) - 1, float(b.width()) + 2, float(b.height()) + 2);
        if (intersectsRect(area, instance)) {
            update(widgetRectFromPage(instance).toAlignedRect());
            overlay_.instancePath = QPainterPath();
        }
    }
}

void GraphicView::drawInstance(const QPainterPath& pagePath, const Color& color, const QList<qreal>& dashes)
{
    clearInstance();
    overlay_.instancePath = pagePath;
    overlay_.instanceColor = color;
    overlay_.instanceDashes = dashes;
    const QRectF b = pagePath.boundingRect();
    const QRect area = widgetRectFromPage(Rect(float(b.x()) - 1, float(b.y()) - 1, float(b.width()) + 2,
        float(b.height()) + 2)).toAlignedRect();
    pendingRepaint_ += area;
    update(area);
}

void GraphicView::clearInstance()
{
    if (overlay_.instancePath.isEmpty())
        return;
    const QRectF b = overlay_.instancePath.boundingRect();
    const QRect area = widgetRectFromPage(Rect(float(b.x()) - 1, float(b.y()) - 1, float(b.width()) + 2,
        float(b.height()) + 2)).toAlignedRect();
    overlay_.instancePath = QPainterPath();
    pendingRepaint_ += area;
    update(area);
}

void GraphicView::flushWindow()
{
    refreshKnobs();
    if (pendingRepaint_.isEmpty())
        return;
    const QRegion region = pendingRepaint_;
    pendingRepaint_ = QRegion();
    if (isVisible())
        repaint(region);
}

namespace {

void paintScreen(QPainter& painter, const QRect& area, bool direct, const QImage& directImage,
    const QRect& directWindow, const QImage& cache, const QRect& cacheWindow)
{
    painter.fillRect(area, Qt::white);
    if (direct) {
        if (!directImage.isNull())
            painter.drawImage(directWindow.topLeft(), directImage);
    } else if (const QRect held = area.intersected(cacheWindow); !cache.isNull() && !held.isEmpty()) {
        painter.drawImage(held.topLeft(), cache, held.translated(-cacheWindow.topLeft()));
    }
}

} // namespace

void GraphicView::paintEvent(QPaintEvent* event)
{
    // A scroll past what the page cache holds renders the part newly shown
    // here, before it is painted: no frame shows the page blank.
    followShownArea();
    QPainter painter(this);
    painter.setClipRegion(event->region());
    const QRect area = event->rect();
    paintScreen(painter, area, dontCache(), directImage_, directWindow_, cacheImage_, cacheWindow_);
    if (overlay_.selectionShown) {
        // As it was drawn: sizing it to the page again here would wipe a
        // picture that was made larger for a selection reaching past the
        // page, or for direct drawing, where the page size is not the zoomed
        // one.
        const QImage& picture = sharedSelectionPicture();
        const QRectF target = widgetRectFromPage(overlay_.selectionRect);
        const QRectF source(0, picture.height() - target.height(), target.width(), target.height());
        painter.drawImage(target, picture, source);
    }
    paintKnobs(painter, area);
    links_->paintLinkFrames(painter);
    if (!overlay_.instancePath.isEmpty()) {
        painter.save();
        painter.setTransform(QTransform(zoom_, 0, 0, -zoom_, -bounds_.minX() * zoom_, bounds_.maxY() * zoom_));
        QPen pen(overlay_.instanceColor.toQColor());
        pen.setCosmetic(true);
        pen.setWidth(0);
        if (!overlay_.instanceDashes.isEmpty())
            pen.setDashPattern(overlay_.instanceDashes);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(overlay_.instancePath);
        painter.restore();
    }
}

QImage GraphicView::screenImage()
{
    QImage image(size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    render(&image);
    return image;
}

} // namespace moldra
