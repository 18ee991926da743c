// GraphicViewKestrin: set-up, the choice between the page cache and direct
// drawing, drawing the page, the background colour, and zoom.

#include "canvas/graphic_view_kestrin.h"

#include "canvas/graphic_view_html.h"

#include "canvas/flipped_view.h"

#include "canvas/canvas_roles.h"
#include "canvas/change.h"

#include "graphics/background_image.h"
#include "graphics/graphic.h"

#include "framework/app_kestrin.h"
#include "framework/build_variant.h"
#include "framework/defaults_helpers.h"
#include "framework/tiled_scroll_view.h"

#include "platform/menu_item.h"
#include "platform/ps_context.h"
#include "platform/window.h"

#include <cfenv>
#include <cmath>

namespace moldra {

namespace {

// The zoom above which pages are drawn directly. A limit that is not
// positive (the default unset) would draw every page directly: the
// registered 6 stands in for it.
float fastZoomAbove()
{
    const float limit = KNGetDefaultFloatValue(QStringLiteral("FastZoomAbove"));
    return limit > 0 ? limit : 6.0f;
}

} // namespace

GraphicViewKestrin::GraphicViewKestrin()
    : html_(std::make_unique<GraphicViewHtml>(*this))
{
    bgColor_ = Color::white();
}

GraphicViewKestrin::~GraphicViewKestrin() = default;

GraphicView* GraphicViewKestrin::initWithFrame(const Rect& frame)
{
    GraphicView::initWithFrame(frame);
    bgColor_ = Color::white();
    gvknFlags_.units = std::uint16_t(AppKestrin::defaultUnits() & 3);
    zoom_ = 1;
    cacheAndUpdateLinks(bounds_, false);
    return this;
}

// ---------------------------------------------------------------------------
// Cache policy

bool GraphicViewKestrin::dontCache() const
{
    return zoom_ > fastZoomAbove() || gvknFlags_.tooBigToCache;
}

void GraphicViewKestrin::changeCacheFrom(float oldZoom)
{
    for (const GraphicPtr& graphic : glist_)
        graphic->freeCache(&oldZoom);
    cacheImage_ = QImage();
    directImage_ = QImage();
    directWindow_ = QRect();
    if (!dontCache())
        resetCache(cacheRasterOf(bounds_.size));
}

void GraphicViewKestrin::releaseCache()
{
    cacheImage_ = QImage();
    directImage_ = QImage();
    directWindow_ = QRect();
}

void GraphicViewKestrin::remakeCacheIfNeeded()
{
    if (cacheImage_.isNull() && !dontCache())
        resetCache(cacheRasterOf(bounds_.size));
}

void GraphicViewKestrin::cacheAndUpdateLinks(const Rect& rect, bool updateLinks)
{
    if (!dontCache()) {
        gvFlags_.cacheing = 1;
        drawRect(rect);
        gvFlags_.cacheing = 0;
        drawRect(rect);
    } else {
        const Rect visible = intersectionRect(rect, visibleRect());
        if (!isEmptyRect(visible))
            drawRect(visible);
    }
    if (updateLinks && !gvFlags_.suspendLinkUpdate)
        updateTrackedLinks(rect);
}

void GraphicViewKestrin::recacheSelectionUpdateLinks(bool updateLinks)
{
    if (!dontCache()) {
        GraphicView::recacheSelectionUpdateLinks(updateLinks);
        return;
    }
    if (slist_.empty())
        return;
    const Rect r = intersectionRect(visibleRect(), getBBoxOfArray(slist_));
    if (!isEmptyRect(r))
        drawRect(r);
    if (updateLinks && !gvFlags_.suspendLinkUpdate)
        updateTrackedLinks(r);
}

void GraphicViewKestrin::redrawVisibleRect()
{
    cache(visibleRect());
    flushWindow();
}

void GraphicViewKestrin::displayAnyway()
{
    cache(bounds_);
    flushWindow();
}

void GraphicViewKestrin::setDisplayDisabled(bool disabled)
{
    gvknFlags_.displayDisabled = disabled ? 1 : 0;
    if (!disabled) {
        cache(bounds_);
        flushWindow();
    }
}

void GraphicViewKestrin::tellGraphicsToRedisplay()
{
    for (const GraphicPtr& graphic : slist_)
        graphic->freeCache();
}

void GraphicViewKestrin::tellAllGraphicsToRedisplay()
{
    for (const GraphicPtr& graphic : glist_)
        graphic->freeCache();
}

// ---------------------------------------------------------------------------
// Drawing

void GraphicViewKestrin::drawRect(const Rect& rect)
{
    if (!gvFlags_.cacheing && invalidRect_ && !(*invalidRect_ == rect)) {
        const Rect both = unionRect(*invalidRect_, rect);
        invalidRect_.reset();
        drawRect(both);
        flushWindow();
        return;
    }
    PSContext* context = PSContext::current();
    if (context && !context->isDrawingToScreen()) {
        // Printing and PostScript output: the graphics only.
        for (auto it = glist_.rbegin(); it != glist_.rend(); ++it)
            (*it)->draw(rect);
        return;
    }
    if (dontCache()) {
        renderDirect(rect);
        return;
    }
    if (gvFlags_.cacheing) {
        renderIntoCache(rect);
        return;
    }
    // Showing the cache: only what can be seen.
    const Rect visible = visibleRect();
    const Rect shown = rect == visible ? rect : intersectionRect(rect, visible);
    if (!isEmptyRect(shown))
        updateScreen(shown);
}

void GraphicViewKestrin::drawGround(const Rect& rect)
{
    PSContext* context = PSContext::current();
    if (!context)
        return;
    // The server renders the area rounded out to whole pixels and clips the
    // job itself; the ground covers the whole page so that every pixel it
    // keeps is painted as in a render of the whole page.
    context->writeSequence(PSSequence().op("gsave"));
    if (groundPart_ == GroundPart::Above) {
        drawPageBorder(rect);
        context->writeSequence(PSSequence().op("grestore"));
        return;
    }
    context->setColor(bgColor_);
    context->writeSequence(PSSequence()
                               .real(bounds_.minX())
                               .real(bounds_.minY())
                               .real(bounds_.width())
                               .real(bounds_.height())
                               .op("rectfill"));
    if (gvFlags_.showGrid && gridSpacing_ * zoom_ >= 4 && gupLength_ > 0) {
        context->writeSequence(PSSequence().integer(0).op("setlinewidth"));
        context->setColor(gridColor_);
        PSSequence path;
        path.op("newpath");
        for (int i = 0; i + 1 < gupLength_; i += 2) {
            path.real(gupCoords_[std::size_t(i)]).real(gupCoords_[std::size_t(i) + 1]);
            path.op(gupOps_[std::size_t(i / 2)] == 1 ? "moveto" : "lineto");
        }
        path.op("stroke");
        context->writeSequence(path);
    }
    drawPageBorder(rect);
    context->writeSequence(PSSequence().op("grestore"));
}

std::function<void(QPainter&)> GraphicViewKestrin::templatePainter() const
{
    BackgroundImage* image = backgroundImageVisible() ? templateImage_.get() : nullptr;
    if (!image || !image->image() || !image->image()->bitmap())
        return {};
    const Rect page = bounds_;
    std::shared_ptr<BackgroundImage> kept = templateImage_;
    return [kept, page](QPainter& painter) { kept->paintTiles(painter, page); };
}

void GraphicViewKestrin::drawPageBorder(const Rect& rect)
{
    drawAdditionalGraphics(rect);
}

void GraphicViewKestrin::setBgColor(const Color& color)
{
    if (color == bgColor_)
        return;
    bgColor_ = color;
    cache(bounds_);
    flushWindow();
}

// ---------------------------------------------------------------------------
// Zoom

float GraphicViewKestrin::zoomInStep(float zoom)
{
    // The thresholds are doubles, the zoom single precision: 1.35f is a
    // little above 1.35 and so counts as reaching it.
    const double z = zoom;
    if (z >= 2)
        return zoom * 1.5f;
    if (z >= 1.5)
        return 2.0f;
    if (z >= 1.35)
        return 1.5f;
    if (z >= 1.25)
        return 1.35f;
    if (z >= 1)
        return 1.25f;
    if (z >= 0.75)
        return 1.0f;
    if (z >= 0.5)
        return 0.75f;
    if (z >= 0.25)
        return 0.5f;
    return zoom * 1.5f;
}

float GraphicViewKestrin::zoomOutStep(float zoom)
{
    const double z = zoom;
    if (z >= 4)
        return zoom / 1.5f;
    if (z >= 2)
        return 1.5f;
    if (z >= 1.5)
        return 1.35f;
    if (z >= 1.35)
        return 1.25f;
    if (z >= 1.25)
        return 1.0f;
    if (z >= 1)
        return 0.75f;
    if (z >= 0.75)
        return 0.5f;
    if (z >= 0.5)
        return 0.25f;
    return zoom / 1.5f;
}

void GraphicViewKestrin::zoomIn(Object*)
{
    setZoom(zoomInStep(zoom_));
}

void GraphicViewKestrin::zoomOut(Object*)
{
    setZoom(zoomOutStep(zoom_));
}

void GraphicViewKestrin::zoomFromTag(Object* sender)
{
    if (const auto* item = dynamic_cast<const MenuItem*>(sender))
        setZoom(float(item->tag()) / 100.0f);
}

void GraphicViewKestrin::setZoom(float zoom)
{
    setZoomAndScrollToSelectedNoCacheAbove(zoom, true, fastZoomAbove());
}

void GraphicViewKestrin::setZoomAndScrollToSelectedNoCacheAbove(float zoom, bool scroll, float limit)
{
    const float oldZoom = zoom_;
    // A zoom that is not positive (an old page read without one) would
    // divide by zero everywhere below.
    if (zoom == oldZoom || !(zoom > 0) || !std::isfinite(zoom))
        return;
    // A text being edited is laid out for the old zoom: editing ends first.
    if (Window* w = window(); w && editView() && !editView()->isHidden())
        w->makeFirstResponder(this);
    const bool tooBig = zoom > limit && !alwaysCache();
    const std::shared_ptr<Change> change = newZoomChange();
    if (change)
        change->startChange();
    setTooBigToCache(tooBig);
    const Rect visible = visibleRect();
    const Point centre(visible.minX() + visible.width() / 2, visible.minY() + visible.height() / 2);
    zoom_ = zoom;

    // Halves to even, as the default rounding mode does (the Windows build
    // rounds halves up).
    const BuildVariant& variant = buildVariant();
    const float factor = zoom / oldZoom;
    const Size newFrame(variant.roundWhole(frameSize_.width * factor), variant.roundWhole(frameSize_.height * factor));
    gv2Flags_.isZooming = 1;
    GraphicView::setFrameSize(newFrame);
    gv2Flags_.isZooming = 0;
    const Size b = bounds_.size;
    const Size rounded(variant.roundWhole(b.width), variant.roundWhole(b.height));
    if (!(rounded == b))
        bounds_.size = rounded;

    changeCacheFrom(oldZoom);
    for (auto it = glist_.rbegin(); it != glist_.rend(); ++it)
        (*it)->zoomGraphicToFrom(&zoom, &oldZoom);
    tryToSynch();
    modifyWindowSizeForOldZoom(oldZoom);

    if (scroll) {
        Rect target;
        if (!slist_.empty()) {
            target = getBBoxOfArray(slist_);
        } else {
            const Rect now = visibleRect();
            target = Rect(std::floor(centre.x - now.width() / 2), std::floor(centre.y - now.height() / 2),
                now.width(), now.height());
        }
        scrollRectToVisible(target);
    }
    resetGUP();
    cache(tooBigToCache() ? visibleRect() : bounds_);
    Window* w = window();
    if (auto* document = w ? dynamic_cast<CanvasDocumentRole*>(w->delegate()) : nullptr)
        document->resetScrollers();
    flushWindow();
    if (change)
        change->endChange();
}

void GraphicViewKestrin::modifyWindowSizeForOldZoom(float) { }

void GraphicViewKestrin::tryToSynch()
{
    // The rulers and the zoom pop-up of the window follow the zoom: the
    // canvas lies in a clip view of its tiled scroll view.
    QWidget* clip = parentWidget();
    if (auto* scrollView = dynamic_cast<TiledScrollView*>(clip ? clip->parentWidget() : nullptr))
        scrollView->synchToZoom(zoom_);
}

} // namespace moldra
