// GraphicView: EPS and TIFF of a list of graphics, for Save To and the
// pasteboard.

#include "canvas/graphic_view.h"
#include "canvas/graphic_view_kestrin.h"
#include "canvas/page_renderer.h"
#include "canvas/picture_painted_later.h"

#include "graphics/graphic.h"

#include "framework/app_kestrin.h"
#include "framework/defaults_helpers.h"

#include "platform/tiff_writer.h"

#include <QLocale>

#include <cmath>

namespace moldra {

namespace {

QString lastExportError;

// The graphics list replaced by another for one call, and put back however
// the call ends.
class ListSwap {
public:
    // `list` may be the graphics list itself.
    ListSwap(GraphicList& glist, const GraphicList& list)
        : glist_(glist)
        , saved_(glist)
    {
        if (&list != &glist)
            glist = list;
    }
    ~ListSwap() { glist_ = std::move(saved_); }
    ListSwap(const ListSwap&) = delete;
    ListSwap& operator=(const ListSwap&) = delete;

private:
    GraphicList& glist_;
    GraphicList saved_;
};

// The graphics drawn as for a TIFF (`on`) or for the screen again: their
// kept pictures dropped, so none made for the other is used.
void drawnForTIFF(const GraphicList& list, bool on)
{
    for (const GraphicPtr& graphic : list) {
        graphic->freeCache();
        graphic->setIsSavingTiff(on);
    }
}

// The part `area` of `image` as a picture that shares the image's pixels
// rather than copying them: a page-sized copy cost more than scaling the page
// to a thumbnail. The pixels stay alive as long as the part does; writing to
// the part copies them first, so the part never changes what it shares.
QImage sharedPart(const QImage& image, const QRect& area)
{
    const int bytesPerPixel = image.depth() / 8;
    if (image.isNull() || !image.rect().contains(area) || image.depth() % 32 != 0 || image.colorCount() != 0)
        return image.copy(area);
    auto* kept = new QImage(image);
    const uchar* first = kept->constScanLine(area.y()) + qsizetype(area.x()) * bytesPerPixel;
    QImage part(first, area.width(), area.height(), kept->bytesPerLine(), kept->format(),
        [](void* info) { delete static_cast<QImage*>(info); }, kept);
    if (part.isNull()) {
        delete kept;
        return image.copy(area);
    }
    part.setDotsPerMeterX(image.dotsPerMeterX());
    part.setDotsPerMeterY(image.dotsPerMeterY());
    part.setDevicePixelRatio(image.devicePixelRatio());
    return part;
}

} // namespace

const QString& GraphicView::exportError()
{
    return lastExportError;
}

void GraphicView::saveZoom() { }
void GraphicView::restoreZoom() { }

QByteArray GraphicView::dataForPS()
{
    lastExportError.clear();
    if (glist_.empty())
        return QByteArray();
    // Every page is a framework canvas, which writes EPS.
    auto* page = dynamic_cast<GraphicViewKestrin*>(this);
    if (!page)
        return QByteArray();
    saveZoom();
    Rect r = getBestBBoxOfArray(glist_);
    r.origin.y -= 1;
    r.size.width += 1;
    r.size.height += 1;
    QByteArray data = page->dataWithEPSInsideRect(r);
    restoreZoom();
    return data;
}

QByteArray GraphicView::dataForTIFF()
{
    const AppKestrin* app = AppKestrin::shared();
    const int depth = app ? app->bitDepth() : KNGetDefaultIntValue(QStringLiteral("TIFFBitDepth"));
    const bool alpha = app ? app->wantsAlpha() : KNGetDefaultBoolValue(QStringLiteral("TIFFHasAlpha"));
    const QImage picture = pictureForTIFFDepthAlpha(depth, alpha);
    if (picture.isNull())
        return QByteArray();
    TIFFSettings settings;
    settings.depth = depth;
    settings.alpha = alpha;
    settings.compression = KNGetDefaultIntValue(QStringLiteral("TIFFCompressionMethod"));
    QString why;
    QByteArray data = tiffRepresentation(picture, settings, &why);
    if (data.isNull())
        lastExportError = why;
    return data;
}

QImage GraphicView::pictureForTIFFDepthAlpha(int depth, bool alpha)
{
    lastExportError.clear();
    if (glist_.empty())
        return QImage();
    const Rect r = getBestBBoxOfArray(glist_);
    // One pixel per point: refused before anything is drawn or allocated.
    const double width = std::ceil(double(r.width()));
    const double height = std::ceil(double(r.height()));
    if (!isTIFFSizeAllowed(width, height)) {
        const QLocale c = QLocale::c();
        lastExportError = QStringLiteral("A TIFF of %1 x %2 pixels is too large: a TIFF may have at most %3 "
                                         "million pixels and 32,767 in each direction.")
                              .arg(c.toString(width, 'f', 0), c.toString(height, 'f', 0))
                              .arg(maxTIFFPixels / 1e6);
        return QImage();
    }

    const float zoom = zoom_;
    const bool switched = zoom != 1.0f || depth != 0;
    if (switched) {
        zoom_ = 1.0f;
        drawnForTIFF(glist_, true);
    }
    QImage picture;
    cacheListIntoWithTransparentBackgroundTight(glist_, picture, alpha, true);
    if (switched) {
        zoom_ = zoom;
        drawnForTIFF(glist_, false);
    }
    // The box lies at the picture's lower-left corner.
    const int w = int(width), h = int(height);
    if (picture.width() < w || picture.height() < h) {
        lastExportError = QStringLiteral("The picture could not be drawn.");
        return QImage();
    }
    return sharedPart(picture, QRect(0, picture.height() - h, w, h));
}

QByteArray GraphicView::dataForPSUsingList(const GraphicList& list)
{
    ListSwap swap(glist_, list);
    return dataForPS();
}

QByteArray GraphicView::dataForTIFFUsingList(const GraphicList& list)
{
    ListSwap swap(glist_, list);
    return dataForTIFF();
}

QImage GraphicView::pictureForTIFFUsingList(const GraphicList& list, bool alpha)
{
    ListSwap swap(glist_, list);
    const AppKestrin* app = AppKestrin::shared();
    return pictureForTIFFDepthAlpha(app ? app->bitDepth() : 0, alpha);
}

namespace {

// The list's picture as pictureForTIFFDepthAlpha draws it at `depth`, its
// painting left for later in the common case, where that function renders
// the list at the view's own zoom of 1 and the picture may be made;
// everything else is drawn at once by `now`.
PicturePaintedLater paintedLaterAtDepth(GraphicView& view, const GraphicList& list, int depth, bool alpha,
    const std::function<QImage()>& now)
{
    const auto drawnNow = [&] { return PicturePaintedLater { now(), {}, {} }; };
    if (list.empty() || view.zoom() != 1.0f)
        return drawnNow();
    const bool switched = depth != 0;
    const Rect box = GraphicView::getBestBBoxOfArray(list);
    const double width = std::ceil(double(box.width()));
    const double height = std::ceil(double(box.height()));
    if (!GraphicView::isTIFFSizeAllowed(width, height))
        return drawnNow();
    // As cacheListIntoWithTransparentBackgroundTight makes it.
    QImage image(PageRenderer::pictureSizeOf(box, 1.0f),
        alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    // The graphics are read as pictureForTIFFDepthAlpha reads them: what
    // the painting needs of them is its own once read.
    if (switched)
        drawnForTIFF(list, true);
    PageRenderer::Painting painting
        = PageRenderer::forPictureOf(GraphicView::serverPool(), box, 1.0f, image, alpha).paintingOf(list);
    if (switched)
        drawnForTIFF(list, false);
    if (!painting)
        return drawnNow();
    const QSize size { int(width), int(height) };
    return PicturePaintedLater { {},
        [painting = std::move(painting), image = std::move(image), alpha, size]() mutable {
            image.fill(alpha ? Qt::transparent : Qt::white);
            if (!painting(image))
                return QImage();
            // The box lies at the picture's lower-left corner.
            return sharedPart(image, QRect(QPoint(0, image.height() - size.height()), size));
        },
        size };
}

} // namespace

PicturePaintedLater pictureForTIFFPaintedLater(GraphicView& view, const GraphicList& list, bool alpha)
{
    const AppKestrin* app = AppKestrin::shared();
    return paintedLaterAtDepth(view, list, app ? app->bitDepth() : 0, alpha,
        [&] { return view.pictureForTIFFUsingList(list, alpha); });
}

PicturePaintedLater pictureForTIFFPaintedLater(GraphicView& view, int depth, bool alpha)
{
    return paintedLaterAtDepth(view, view.graphics(), depth, alpha,
        [&] { return view.pictureForTIFFDepthAlpha(depth, alpha); });
}

} // namespace moldra
