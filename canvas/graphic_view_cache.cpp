// GraphicView: the page cache and the selection cache, the geometry of the
// widget, painting, and the render of page areas through the PostScript
// server pool.
//
// How a page area is rendered. The graphics whose extended bounds meet the
// area (grown by the reach of anti-aliasing and of the server's clip) are
// drawn, back to front, into PostScript texts of their own on this thread;
// the pool then asks, for each band or damaged rectangle it renders, for the
// text of the graphics that meet that band, which it gets from those texts
// without touching a graphic from its threads. Consecutive PostScript
// graphics go into one job; a graphic with a picture of its own (own_picture.h)
// ends the job and is laid over the result in its place, and the graphics in
// front of it are rendered on a transparent ground and laid over in turn.
// The server renders a damaged area rounded out to whole device pixels, so a
// page mended area by area equals the page rendered in one piece. Knobs are
// never rendered: the screen paints them over the page.

#include "canvas/graphic_view.h"

#include "canvas/flipped_view.h"
#include "canvas/own_picture.h"

#include "graphics/graphic.h"
#include "graphics/ps_init.h"

#include "platform/event.h"
#include "platform/ps_context.h"
#include "platform/ps_server_pool.h"

#include <QPaintEvent>
#include <QPainter>
#include <QTransform>

#include <atomic>
#include <cmath>
#include <cstdio>

namespace moldra {

namespace {

PSServerPool* assignedPool = nullptr;
std::atomic<bool> antialiasing { true };

// How far past an area a graphic may still change its pixels: the server
// clips a damaged render this many device pixels wider than what it keeps
// (and anti-aliasing reaches a little further), so graphics are sent when
// their bounds come that close.
constexpr double kReachPixels = 10;
constexpr double kReachPoints = 1;

struct PageItem {
    QRectF bounds; // job coordinates
    QByteArray text;
};

// One run of the page: consecutive PostScript graphics, or one picture.
struct Run {
    bool picture = false;
    std::vector<PageItem> items;
    bool usesAlpha = false;
    QImage image;
    QRectF pictureRect; // job coordinates
};

QRectF grown(const QRectF& r, double by)
{
    return r.adjusted(-by, -by, by, by);
}

QRectF toJob(const Rect& r, Point offset)
{
    return QRectF(r.origin.x + offset.x, r.origin.y + offset.y, r.size.width, r.size.height);
}

// The text of the items that meet the area, in order.
QByteArray textMeeting(const QByteArray& head, const std::vector<PageItem>& items, const QRectF& area)
{
    QByteArray text = head;
    for (const PageItem& item : items) {
        // Touching counts: a graphic whose edge lies on the area's edge may
        // still colour the pixels there.
        if (item.bounds.left() <= area.right() && area.left() <= item.bounds.right()
            && item.bounds.top() <= area.bottom() && area.top() <= item.bounds.bottom())
            text += item.text;
    }
    return text;
}

void ensureProcedureSet(PSServerPool& pool)
{
    const QByteArray& procedures = PSProcedureSetText();
    if (pool.prologue() != procedures) {
        const PSJobResult result = pool.setPrologue(procedures);
        if (!result.ok())
            std::fprintf(stderr, "The PostScript server refused the procedure set: %s\n",
                qPrintable(result.message));
    }
}

void reportFailure(const PSJobResult& result)
{
    if (!result.ok())
        std::fprintf(stderr, "Rendering the page failed: %s %s\n", qPrintable(result.errorName),
            qPrintable(result.message));
}

// What is rendered: the graphics of `list` meeting `area` (none: all), moved
// by `offset` into the job's coordinates, with `ground` under the first run
// and `prefix` before every run.
struct Composition {
    QSizeF pageSize;
    double scale = 1;
    QRect window;
    std::optional<QRectF> rect;
    bool transparent = false;
    QByteArray ground;
    QByteArray prefix;
    double reach = 0; // job coordinates
    std::vector<Run> runs;
};

// Knobs are never part of the page: the screen paints them over it
// (graphic_view_knobs.cpp), so a selection change renders nothing.
class KnobsHidden {
public:
    explicit KnobsHidden(Graphic& graphic)
        : graphic_(graphic)
        , wasSelected_(graphic.isSelected())
    {
        if (wasSelected_)
            graphic_.deselect();
    }
    ~KnobsHidden()
    {
        if (wasSelected_)
            graphic_.select();
    }
    KnobsHidden(const KnobsHidden&) = delete;
    KnobsHidden& operator=(const KnobsHidden&) = delete;

private:
    Graphic& graphic_;
    bool wasSelected_;
};

void collectRuns(Composition& c, const GraphicList& list, const std::optional<Rect>& area, Point offset, float zoom)
{
    c.runs.clear();
    c.runs.emplace_back();
    const std::optional<QRectF> wanted = area ? std::optional<QRectF>(grown(toJob(*area, offset), c.reach))
                                              : std::nullopt;
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        Graphic& graphic = **it;
        const QRectF extended = toJob(graphic.extendedBounds(), offset);
        if (wanted && !extended.intersects(*wanted))
            continue;
        if (auto* own = dynamic_cast<OwnPictureRole*>(&graphic)) {
            Rect where;
            QImage picture = own->pictureAtZoom(zoom, &where);
            if (!picture.isNull()) {
                Run run;
                run.picture = true;
                run.image = std::move(picture);
                run.pictureRect = toJob(where, offset);
                c.runs.push_back(std::move(run));
                c.runs.emplace_back();
                continue;
            }
        }
        PSScreenContext context;
        {
            PSContextScope scope(context);
            const KnobsHidden hidden(graphic);
            graphic.draw(Rect());
        }
        Run& run = c.runs.back();
        run.usesAlpha = run.usesAlpha || context.usesAlpha();
        run.items.push_back(PageItem { extended, context.takeJob() });
    }
}

PSRenderJob jobFor(const Composition& c, const Run& run, bool first, const QRect& window, bool transparent,
    std::optional<QRectF> rect)
{
    PSRenderJob job;
    job.pageSize = c.pageSize;
    job.scale = c.scale;
    job.window = window;
    job.rect = rect;
    job.transparent = transparent;
    job.antialias = GraphicView::antialias();
    job.usesAlpha = run.usesAlpha;
    const QByteArray head = c.prefix + (first ? c.ground : QByteArray());
    auto items = std::make_shared<std::vector<PageItem>>(run.items);
    const double reach = c.reach;
    job.postScriptForArea = [head, items, reach](const QRectF& area) {
        return textMeeting(head, *items, grown(area, reach));
    };
    return job;
}

// Renders the composition into `target`, the raster of c.window (made when
// null). Answers whether every job ran.
bool compose(PSServerPool& pool, Composition& c, QImage& target)
{
    ensureProcedureSet(pool);
    bool ok = true;
    const PSRenderJob firstJob = jobFor(c, c.runs.front(), true, c.window, c.transparent, c.rect);
    const QImage::Format format = firstJob.imageFormat();
    if (!target.isNull() && target.format() != format)
        target = target.convertToFormat(format);
    QRect changed;
    PSJobResult result = pool.renderInto(firstJob, target, &changed);
    reportFailure(result);
    ok = ok && result.ok();
    if (c.runs.size() == 1 || target.isNull())
        return ok;

    // The pixels this render owns, in window coordinates.
    const QRect pixels = firstJob.pixelsToRender();
    if (pixels.isEmpty())
        return ok;
    QPainter painter(&target);
    painter.setClipRect(pixels);
    for (std::size_t i = 1; i < c.runs.size(); ++i) {
        const Run& run = c.runs[i];
        if (run.picture) {
            // Page y grows upwards, raster rows downwards.
            const QRectF r = run.pictureRect;
            const QRectF onRaster(r.x() * c.scale - c.window.x(),
                (c.pageSize.height() - r.y() - r.height()) * c.scale - c.window.y(), r.width() * c.scale,
                r.height() * c.scale);
            painter.drawImage(onRaster, run.image);
            continue;
        }
        if (run.items.empty())
            continue;
        // The graphics in front of a picture, on a transparent ground over
        // what is there.
        const QRect window = pixels.translated(c.window.topLeft());
        PSRenderJob job = jobFor(c, run, false, window, true, std::nullopt);
        const PSRenderResult layer = pool.render(job);
        reportFailure(layer);
        ok = ok && layer.ok();
        if (!layer.image.isNull())
            painter.drawImage(pixels.topLeft(), layer.image);
    }
    return ok;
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
    if (width > 0 && height > 0) {
        cacheImage_ = QImage(width, height, QImage::Format_RGB32);
        cacheImage_.fill(Qt::white);
    } else {
        cacheImage_ = QImage();
    }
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
    std::fputs("GraphicViewKestrin does drawSelf:\n", stderr);
}

void GraphicView::drawGround(const Rect&) { }

void GraphicView::renderIntoCache(const Rect& area)
{
    if (cacheImage_.isNull())
        return;
    const Rect clipped = intersectionRect(area, bounds_);
    if (isEmptyRect(clipped))
        return;
    Composition c;
    c.pageSize = QSizeF(bounds_.size.width, bounds_.size.height);
    c.scale = zoom_;
    c.window = cacheImage_.rect();
    c.rect = toJob(clipped, Point(-bounds_.minX(), -bounds_.minY()));
    c.reach = kReachPixels / zoom_ + kReachPoints;
    {
        PSScreenContext context;
        PSContextScope scope(context);
        drawGround(clipped);
        c.ground = context.takeJob();
    }
    if (bounds_.minX() != 0 || bounds_.minY() != 0)
        c.prefix = PSSequence().real(-bounds_.minX()).real(-bounds_.minY()).op("translate").text();
    collectRuns(c, glist_, clipped, Point(-bounds_.minX(), -bounds_.minY()), zoom_);
    compose(serverPool(), c, cacheImage_);
}

void GraphicView::renderDirect(const Rect& area)
{
    const Rect visible = visibleRect();
    if (isEmptyRect(visible))
        return;
    const QRect window = widgetRectFromPage(visible).toAlignedRect();
    Composition c;
    c.pageSize = QSizeF(bounds_.size.width, bounds_.size.height);
    c.scale = zoom_;
    c.window = window;
    c.reach = kReachPixels / zoom_ + kReachPoints;
    std::optional<Rect> wanted;
    if (window == directWindow_ && !directImage_.isNull()) {
        wanted = intersectionRect(area, visible);
        if (isEmptyRect(*wanted))
            return;
        c.rect = toJob(*wanted, Point(-bounds_.minX(), -bounds_.minY()));
    } else {
        // A new view of the page: all of it is drawn afresh.
        directImage_ = QImage();
        directWindow_ = window;
    }
    {
        PSScreenContext context;
        PSContextScope scope(context);
        drawGround(wanted ? *wanted : visible);
        c.ground = context.takeJob();
    }
    if (bounds_.minX() != 0 || bounds_.minY() != 0)
        c.prefix = PSSequence().real(-bounds_.minX()).real(-bounds_.minY()).op("translate").text();
    collectRuns(c, glist_, wanted ? *wanted : visible, Point(-bounds_.minX(), -bounds_.minY()), zoom_);
    compose(serverPool(), c, directImage_);
    updateScreen(wanted ? *wanted : visible);
}

QImage GraphicView::renderPageArea(const Rect& area, bool transparent, const GraphicList* only)
{
    Composition c;
    c.pageSize = QSizeF(bounds_.size.width, bounds_.size.height);
    c.scale = zoom_;
    c.window = cacheImage_.isNull() ? QRect() : cacheImage_.rect();
    c.transparent = transparent;
    c.reach = kReachPixels / zoom_ + kReachPoints;
    std::optional<Rect> wanted;
    if (!isEmptyRect(area)) {
        wanted = area;
        c.rect = toJob(area, Point(-bounds_.minX(), -bounds_.minY()));
    }
    if (!transparent) {
        PSScreenContext context;
        PSContextScope scope(context);
        drawGround(wanted ? *wanted : bounds_);
        c.ground = context.takeJob();
    }
    if (bounds_.minX() != 0 || bounds_.minY() != 0)
        c.prefix = PSSequence().real(-bounds_.minX()).real(-bounds_.minY()).op("translate").text();
    collectRuns(c, only ? *only : glist_, wanted, Point(-bounds_.minX(), -bounds_.minY()), zoom_);
    QImage image;
    compose(serverPool(), c, image);
    return image;
}

void GraphicView::cacheListIntoWithTransparentBackgroundTight(const GraphicList& list, QImage& image,
    bool transparent, bool tight)
{
    const Rect box = tight ? getBestBBoxOfArray(list) : getBBoxOfArray(list);
    // The box grown by one point, at the zoom, must fit.
    const int needWidth = int(std::ceil((box.size.width + 1) * zoom_));
    const int needHeight = int(std::ceil((box.size.height + 1) * zoom_));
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
    Composition c;
    c.pageSize = QSizeF(image.width() / double(zoom_), image.height() / double(zoom_));
    c.scale = zoom_;
    c.window = image.rect();
    c.transparent = transparent;
    c.reach = kReachPixels / zoom_ + kReachPoints;
    // The box's corner at the image's lower-left corner. Only the box (and
    // the reach of anti-aliasing round it) is rendered: the picture is as
    // large as the page for the selection cache, and rendering all of it
    // cost a page's render for one small graphic. The rest is cleared here,
    // so nothing of an earlier picture stays.
    image.fill(transparent ? Qt::transparent : Qt::white);
    c.rect = QRectF(-kReachPoints, -kReachPoints, double(box.size.width) + 2 * kReachPoints,
        double(box.size.height) + 2 * kReachPoints);
    const Point offset(-box.minX(), -box.minY());
    // The graphics draw in page coordinates: the job moves them there.
    if (offset.x != 0 || offset.y != 0)
        c.prefix = PSSequence().real(offset.x).real(offset.y).op("translate").text();
    collectRuns(c, list, std::nullopt, offset, zoom_);
    compose(serverPool(), c, image);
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
    if (!cacheImage_.isNull()) {
        // On top of everything, as a newly made frontmost graphic is.
        Composition c;
        c.pageSize = QSizeF(bounds_.size.width, bounds_.size.height);
        c.scale = zoom_;
        c.window = cacheImage_.rect();
        c.reach = kReachPixels / zoom_ + kReachPoints;
        const GraphicList one { std::shared_ptr<Graphic>(std::shared_ptr<Graphic>(), graphic) };
        collectRuns(c, one, std::nullopt, Point(-bounds_.minX(), -bounds_.minY()), zoom_);
        PSRenderJob job = jobFor(c, c.runs.front(), true, widgetRectFromPage(area).toAlignedRect().intersected(
            cacheImage_.rect()), true, std::nullopt);
        if (!job.window.isEmpty()) {
            ensureProcedureSet(serverPool());
            const PSRenderResult layer = serverPool().render(job);
            reportFailure(layer);
            if (!layer.image.isNull()) {
                QPainter painter(&cacheImage_);
                painter.drawImage(job.window.topLeft(), layer.image);
            }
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

void paintScreen(const GraphicView& view, QPainter& painter, const QRect& area, bool direct,
    const QImage& directImage, const QRect& directWindow, const QImage& cache)
{
    painter.fillRect(area, Qt::white);
    if (direct) {
        if (!directImage.isNull())
            painter.drawImage(directWindow.topLeft(), directImage);
    } else if (!cache.isNull()) {
        painter.drawImage(area.topLeft(), cache, area);
    }
    (void)view;
}

} // namespace

void GraphicView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setClipRegion(event->region());
    const QRect area = event->rect();
    paintScreen(*this, painter, area, dontCache(), directImage_, directWindow_, cacheImage_);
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
