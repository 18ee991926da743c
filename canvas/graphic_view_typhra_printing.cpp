// GraphicViewTyphra: fitting placed graphics to the page, printing at zoom
// 1, the visible part of a zoomed page as the only sheet, and the window
// after a zoom-in.

#include "canvas/graphic_view_typhra.h"

#include "graphics/graphic.h"

#include "framework/defaults_helpers.h"
#include "framework/document_kestrin.h"

#include "platform/alert.h"
#include "platform/screen.h"
#include "platform/window.h"

#include <algorithm>
#include <cmath>

namespace moldra {

namespace {

// The visible rectangle of the page last about to be printed; shared by
// every page, as only one print runs at a time.
Rect printZoomRect;

bool usableZoom(float zoom)
{
    return zoom > 0 && std::isfinite(zoom);
}

} // namespace

// ---------------------------------------------------------------------------
// Fitting a placed graphic

GraphicView* GraphicViewTyphra::scaleGraphicAsNeeded(Graphic* graphic)
{
    if (!graphic)
        return nullptr;
    const Size size = graphic->bounds().size;
    const float pageWidth = bounds_.size.width;
    const float pageHeight = bounds_.size.height;
    if (!(size.width > pageWidth || size.height > pageHeight))
        return this;

    bool scale = false;
    const int rule = KNGetDefaultIntValue(QStringLiteral("ScaleImages"));
    if (rule == 0) {
        const int answer = askToScaleGraphic();
        // An alert closed without an answer places nothing either.
        if (answer == AlertOtherReturn || answer == AlertErrorReturn)
            return nullptr;
        scale = answer == AlertDefaultReturn;
    } else {
        scale = rule == 2;
    }
    if (scale) {
        const float factor = std::min(pageWidth / size.width, pageHeight / size.height);
        graphic->sizeTo(Size(size.width * factor, size.height * factor));
    }
    return this;
}

// ---------------------------------------------------------------------------
// Printing at zoom 1

void GraphicViewTyphra::setZoomForPrinting(float zoom)
{
    const float oldZoom = zoom_;
    if (!usableZoom(zoom) || !usableZoom(oldZoom) || zoom == oldZoom)
        return;
    const float ratio = zoom / oldZoom;
    zoom_ = zoom;
    // The page keeps its size in points; only the frame follows the zoom,
    // and the cache stays as it is (the zoom comes back after printing).
    const Rect pageBounds = bounds_;
    const Size frame = frameSize_;
    gv2Flags_.isZooming = 1;
    setFrameSize(Size(frame.width * ratio, frame.height * ratio));
    gv2Flags_.isZooming = 0;
    bounds_ = pageBounds;
    for (auto it = glist_.rbegin(); it != glist_.rend(); ++it)
        (*it)->zoomGraphicToFrom(&zoom, &oldZoom);
}

void GraphicViewTyphra::saveZoom()
{
    savedZoom_ = zoom_;
    if (savedZoom_ != 1.0f)
        setZoomForPrinting(1.0f);
}

void GraphicViewTyphra::restoreZoom()
{
    if (savedZoom_ != 1.0f)
        setZoomForPrinting(savedZoom_);
}

void GraphicViewTyphra::doPrint(Object* sender)
{
    const float former = zoom_;
    if (former != 1.0f)
        setZoomForPrinting(1.0f);
    print(sender);
    if (former != 1.0f)
        setZoomForPrinting(former);
}

bool GraphicViewTyphra::knowsPagesFirstLast(int* first, int* last) const
{
    if (!(zoom_ > 1.0f) || !KNGetDefaultBoolValue(QStringLiteral("PrintVisibleWhenZoomed")))
        return false;
    if (first)
        *first = 1;
    if (last)
        *last = 1;
    return true;
}

Rect GraphicViewTyphra::rectForPage(int page) const
{
    return page == 1 ? printZoomRect : Rect();
}

void GraphicViewTyphra::getZoomRect()
{
    printZoomRect = visibleRect();
}

Rect GraphicViewTyphra::zoomRect()
{
    return printZoomRect;
}

// ---------------------------------------------------------------------------
// The window after a zoom-in

void GraphicViewTyphra::modifyWindowSizeForOldZoom(float oldZoom)
{
    if (!(oldZoom < 1.0f && oldZoom < zoom_))
        return;
    Window* w = window();
    auto* document = w ? dynamic_cast<DocumentKestrin*>(w->delegate()) : nullptr;
    if (!document)
        return;
    Size size = document->getContentSizeForViewScrollView(this, document->scrollView());
    const Rect screen = mainScreenFrame();
    // Without a screen there is nothing to limit the size to.
    if (screen.width() > 0 && screen.height() > 0) {
        size.width = std::min(size.width, screen.width());
        size.height = std::min(size.height, screen.height());
    }
    w->setContentSize(size);
}

} // namespace moldra
