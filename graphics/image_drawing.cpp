// Image: the picture at the zoom (composited by the page renderer), the
// PostScript of print and EPS output, and the image's own EPS and TIFF.
#include "graphics/image.h"

#include "graphics/own_picture_role.h"

#include "graphics/picture_postscript.h"

#include "framework/app_kestrin.h"
#include "framework/defaults_helpers.h"

#include "platform/logging.h"
#include "platform/ps_context.h"
#include "platform/tiff_writer.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace moldra {

namespace {

void writeRawToContext(const QByteArray& text)
{
    if (PSContext* context = PSContext::current())
        context->writeRaw(text);
}

QTransform transformOf(const float m[6])
{
    return QTransform(m[0], m[1], m[2], m[3], m[4], m[5]);
}

bool finite(const Rect& r)
{
    return std::isfinite(r.origin.x) && std::isfinite(r.origin.y) && std::isfinite(r.size.width)
        && std::isfinite(r.size.height);
}

QByteArray placeholderPostScript()
{
    return "0.85 setgray 0 0 1 1 rectfill 0.5 setgray 0 setlinewidth 0 0 1 1 rectstroke "
           "0 0 moveto 1 1 lineto 0 1 moveto 1 0 lineto stroke\n";
}

} // namespace

void Image::setGraphicsState()
{
    outputNote();
    writeRawToContext("gsave\n");
}

void Image::paintPlaceholder(QPainter& painter, Size size)
{
    const QRectF box(0, 0, size.width, size.height);
    painter.fillRect(box, QColor(217, 217, 217));
    QPen pen(QColor(128, 128, 128));
    pen.setCosmetic(true);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(box);
    painter.drawLine(box.topLeft(), box.bottomRight());
    painter.drawLine(box.bottomLeft(), box.topRight());
}

float Image::pictureOpacity() const
{
    return gFlags_.locked && g2Flags_.lockDrawsMinimum ? 0.65f : 1.0f;
}

QTransform Image::pictureToPage() const
{
    const Size o = originalSize_;
    if (!g2Flags_.rotationSet) {
        // The picture fills the frame, mirrored about its centre.
        QTransform t = QTransform::fromScale(bounds_.size.width / o.width, bounds_.size.height / o.height);
        t *= QTransform::fromTranslate(bounds_.origin.x, bounds_.origin.y);
        float m[6];
        const float cx = bounds_.midX(), cy = bounds_.midY();
        getConcatMatrixScaleRotationTranslationSkewAroundPointUseSkewFlipHFlipV(m, 1, 1, 0, 0, 0, 0, 1, &cx, &cy, false,
            g2Flags_.flipH, g2Flags_.flipV);
        return t * transformOf(m);
    }
    // The unscaled frame centred in the frame, mirrored, skewed, then
    // scaled and turned about its centre.
    const float cx = bounds_.midX(), cy = bounds_.midY();
    QTransform t = QTransform::fromTranslate(cx - o.width / 2, cy - o.height / 2);
    float m[6];
    getConcatMatrixScaleRotationTranslationSkewAroundPointUseSkewFlipHFlipV(m, 1, 1, 0, 0, 0, 0, 1, &cx, &cy, false,
        g2Flags_.flipH, g2Flags_.flipV);
    t *= transformOf(m);
    getConcatMatrixScaleRotationTranslationSkewAroundPointUseSkewFlipHFlipV(m, 1, 1, 0, 0, 0, xShear_, yShear_, &cx,
        &cy, iFlags_.useSkew, false, false);
    t *= transformOf(m);
    getConcatMatrixScaleRotationTranslationSkewAroundPointUseSkewFlipHFlipV(m, xscale(), yscale(), rotation_, 0, 0, 0,
        1, &cx, &cy, false, false, false);
    t *= transformOf(m);
    return t;
}

QTransform Image::pictureToRaster(float zoom, const Rect& where) const
{
    // Page y grows upwards, raster rows downwards; the raster's origin is
    // the picture rectangle's top-left corner.
    const QTransform pageToRaster(zoom, 0, 0, -zoom, -double(where.origin.x) * zoom,
        (double(where.origin.y) + where.size.height) * zoom);
    return pictureToPage() * pageToRaster;
}

QSize Image::pixelsShownAt(float zoom) const
{
    // The picture's sides as the page shows them, turned or slanted.
    const QTransform toPage = pictureToPage();
    const double wide = std::hypot(toPage.m11(), toPage.m12()) * originalSize_.width * zoom;
    const double high = std::hypot(toPage.m21(), toPage.m22()) * originalSize_.height * zoom;
    const auto side = [](double pixels) { return std::isfinite(pixels) ? int(std::min(std::ceil(pixels), 1e9)) : 0; };
    return QSize(side(wide), side(high));
}

// ----- The picture at the zoom -----------------------------------------------------------

void Image::freeCache()
{
    picture_ = QImage();
    pictureZoom_ = 0;
    failedZoom_ = 0;
}

void Image::setCacheable(bool cacheable)
{
    iFlags_.dontCache = cacheable ? 0 : 1;
    if (!cacheable)
        freeCache();
}

void Image::zoomGraphicToFrom(const float* newZoom, const float* oldZoom)
{
    if (!newZoom || !oldZoom)
        return;
    freeCache();
    // Once set, it stays.
    const float limit = KNGetDefaultFloatValue(QStringLiteral("FastZoomAbove"));
    if (!iFlags_.dontCache && limit > 0 && limit < *newZoom)
        iFlags_.dontCache = 1;
}

QImage Image::pictureAtZoom(float zoom, Rect* pageRect)
{
    return pictureInOneStep(*this, zoom, pageRect);
}

QImage Image::preparePicture(float zoom, Rect* pageRect, OwnPictureJob* job)
{
    if (!gFlags_.active || g2Flags_.hidden || !image_ || !image_->isValid() || DrawStatus == 1)
        return {};
    if (!(zoom > 0) || !std::isfinite(zoom))
        return {};
    const Rect frame = drawnRect();
    if (zoom * frame.size.width < 1 || zoom * frame.size.height < 1 || !finite(frame))
        return {};
    // The largest picture kept is own_picture_role.h's: beyond it a bitmap
    // is painted straight onto the page and an EPS drawn in its run, as
    // often as the page is drawn. A bitmap keeps a picture only while it is
    // no larger than the bitmap (a reduction, slow to paint again each time).
    const Rect where = pictureRectAtZoom(frame, zoom);
    const QSize pixels = picturePixelsAtZoom(where, zoom);
    if (pixels.isEmpty()) {
        // Too large to keep: painted or drawn directly.
        picture_ = QImage();
        return {};
    }
    const double width = pixels.width();
    const double height = pixels.height();
    const QTransform matrix = pictureToRaster(zoom, where);
    const float opacity = pictureOpacity();
    if (!picture_.isNull() && pictureZoom_ == zoom && pictureRect_ == where && pictureMatrix_ == matrix
        && pictureOpacity_ == opacity) {
        *pageRect = where;
        return picture_;
    }
    if (const BitmapImageRep* bitmap = image_->bitmap()) {
        // Enlarged: painted from the bitmap itself, which costs no more
        // than the area painted, so a page zoomed in keeps no picture
        // larger than its bitmaps.
        if (width * height > double(bitmap->layout().pixelsWide) * bitmap->layout().pixelsHigh) {
            picture_ = QImage();
            return {};
        }
        // Reduced as far as the picture is shown smaller.
        const QImage source = bitmap->pixelsShownAt(pixelsShownAt(zoom));
        QImage made(pixels, QImage::Format_ARGB32_Premultiplied);
        made.fill(Qt::transparent);
        {
            QPainter painter(&made);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.setOpacity(opacity);
            if (source.isNull()) {
                painter.setTransform(matrix);
                paintPlaceholder(painter, originalSize_);
            } else {
                // Bitmap pixels to the picture's own coordinates (y up).
                const QTransform fromPixels = QTransform::fromScale(originalSize_.width / source.width(),
                                                  -originalSize_.height / source.height())
                    * QTransform::fromTranslate(0, originalSize_.height);
                painter.setTransform(fromPixels * matrix);
                painter.drawImage(QPointF(0, 0), source);
            }
        }
        ++picturesMade_;
        picture_ = made;
        pictureZoom_ = zoom;
        pictureRect_ = where;
        pictureMatrix_ = matrix;
        pictureOpacity_ = opacity;
        *pageRect = where;
        return picture_;
    }
    const EPSImageRep* eps = image_->eps();
    if (!eps || failedZoom_ == zoom)
        return {};
    // The drawing, rendered by the server with its origin at the picture
    // rectangle's lower-left corner.
    PSTextContext text;
    text.writeRaw(PSSequence().op("gsave").real(-where.origin.x).real(-where.origin.y).op("translate").text());
    text.writeRaw(psConcat(pictureToPage()));
    text.writeRaw(psEmbeddedEPS(*eps, originalSize_));
    text.writeRaw("grestore\n");
    *job = OwnPictureJob { text.takeText(), false, pixels, zoom, where, kEPSTimeLimitMs };
    pictureMatrix_ = matrix;
    pictureOpacity_ = opacity;
    return {};
}

QImage Image::takePicture(const OwnPictureJob& job, QImage made, Rect* pageRect)
{
    if (made.isNull()) {
        // Not asked again at this zoom: the drawing is left out.
        failedZoom_ = job.zoom;
        qCWarning(lcRender, "An EPS picture could not be drawn and is left out of the page");
        return {};
    }
    if (pictureOpacity_ < 1) {
        QImage faded(made.size(), QImage::Format_ARGB32_Premultiplied);
        faded.fill(Qt::transparent);
        QPainter painter(&faded);
        painter.setOpacity(pictureOpacity_);
        painter.drawImage(0, 0, made);
        painter.end();
        made = faded;
    }
    ++picturesMade_;
    picture_ = std::move(made);
    pictureZoom_ = job.zoom;
    pictureRect_ = job.pageRect;
    *pageRect = job.pageRect;
    return picture_;
}

bool Image::drawsPictureAtZoom(float zoom) const
{
    // A bitmap has its picture or paints itself; an EPS drawing has its
    // picture unless it failed at this zoom or would be too large to keep.
    if (!gFlags_.active || g2Flags_.hidden || !image_ || !image_->isValid() || DrawStatus == 1)
        return false;
    if (!(zoom > 0) || !std::isfinite(zoom))
        return false;
    const Rect frame = drawnRect();
    if (zoom * frame.size.width < 1 || zoom * frame.size.height < 1 || !finite(frame))
        return false;
    if (image_->bitmap())
        return true;
    return image_->eps() && failedZoom_ != zoom && !picturePixelsAtZoom(pictureRectAtZoom(frame, zoom), zoom).isEmpty();
}

bool Image::paintsDirectly() const
{
    // A bitmap whose picture would be too large; EPS drawings go to the
    // server in their run.
    return gFlags_.active && !g2Flags_.hidden && image_ && image_->bitmap() && image_->isValid() && DrawStatus != 1;
}

void Image::paintDirectly(QPainter& painter, float)
{
    const BitmapImageRep* bitmap = image_ ? image_->bitmap() : nullptr;
    if (!bitmap)
        return;
    const QImage source = bitmap->pixels();
    painter.setOpacity(pictureOpacity());
    if (source.isNull()) {
        painter.setTransform(pictureToPage() * painter.transform());
        paintPlaceholder(painter, originalSize_);
        return;
    }
    const QTransform fromPixels
        = QTransform::fromScale(originalSize_.width / source.width(), -originalSize_.height / source.height())
        * QTransform::fromTranslate(0, originalSize_.height);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setTransform(fromPixels * pictureToPage() * painter.transform());
    painter.drawImage(QPointF(0, 0), source);
}

// ----- PostScript ------------------------------------------------------------------------

bool Image::draw()
{
    const float w = bounds_.size.width, h = bounds_.size.height;
    if (w < 1 || h < 1)
        return false;
    if (DrawStatus == 1) {
        // The cheap frame of a resize.
        QByteArray text = PSSequence().op("gsave").real(1.0f / 3).op("setgray 0 setlinewidth").text();
        if (!g2Flags_.rotationSet) {
            text += PSSequence().real(bounds_.origin.x).real(bounds_.origin.y).real(w).real(h).op("rectstroke").text();
        } else if (!iFlags_.isGrouped) {
            QTransform unit = QTransform::fromScale(originalSize_.width, originalSize_.height) * pictureToPage();
            text += psConcat(unit) + PSSequence().op("0 0 1 1 rectstroke").text();
        }
        writeRawToContext(text + "grestore\n");
        return true;
    }
    if (!image_ || !image_->isValid())
        return true;
    QByteArray text = "gsave\n";
    if (g2Flags_.rotationSet && iFlags_.isGrouped) {
        // The picture carries the groups' rotation already: the one the
        // group's transform adds is taken back about its centre.
        const Rect o = outerBounds_;
        text += PSSequence()
                    .real(o.midX())
                    .real(o.midY())
                    .op("translate")
                    .real(-rotation_)
                    .op("rotate")
                    .real(-o.midX())
                    .real(-o.midY())
                    .op("translate")
                    .text();
    }
    text += psConcat(pictureToPage());
    if (const BitmapImageRep* bitmap = image_->bitmap()) {
        text += PSSequence().real(originalSize_.width).real(originalSize_.height).op("scale").text();
        const QImage pixels = bitmap->pixels();
        text += pixels.isNull() ? placeholderPostScript() : psImage(pixels, bitmap->hasAlpha());
    } else if (const EPSImageRep* eps = image_->eps()) {
        text += psEmbeddedEPS(*eps, originalSize_);
    }
    writeRawToContext(text + "grestore\n");
    return true;
}

// ----- The image's own EPS and TIFF --------------------------------------------------------

bool Image::canEmitEPS() const
{
    return image_ && bounds_.size == originalSize_ && image_->lastEPSRepresentation();
}

QByteArray Image::dataForEPS() const
{
    const EPSImageRep* eps = image_ ? image_->lastEPSRepresentation() : nullptr;
    return eps ? eps->postScript() : QByteArray();
}

bool Image::wantsAlpha() const
{
    // While a picture for a web page is drawn, the application answers what
    // that picture needs.
    const AppKestrin* app = AppKestrin::shared();
    return app ? app->wantsAlpha() : KNGetDefaultBoolValue(QStringLiteral("TIFFHasAlpha"));
}

bool Image::canEmitTIFF() const
{
    // A picture for a web page is always drawn: it is laid on the page's
    // ground and made the size and depth the page needs.
    const AppKestrin* app = AppKestrin::shared();
    if (app && app->isMakingWebPicture())
        return false;
    const BitmapImageRep* bitmap = image_ ? image_->bitmap() : nullptr;
    return bitmap && bounds_.size == originalSize_ && bitmap->hasAlpha() == wantsAlpha();
}

QByteArray Image::dataForTIFF() const
{
    const BitmapImageRep* bitmap = image_ ? image_->bitmap() : nullptr;
    if (!bitmap || bitmap->pixels().isNull())
        return {};
    TIFFSettings settings;
    settings.alpha = bitmap->hasAlpha();
    settings.compression = KNGetDefaultIntValue(QStringLiteral("TIFFCompressionMethod"));
    return tiffRepresentation(bitmap->pixels(), settings);
}

bool Image::checkImage(const RotImage& picture, QString* error)
{
    const EPSImageRep* eps = picture.eps();
    if (!eps)
        return true;
    // Once, small, as the screen would draw it: a drawing that fails or
    // runs past the time limit is refused.
    const Size size = eps->size();
    const float zoom = std::min(1.0f, 256.0f / std::max(size.width, size.height));
    const QSize pixels(std::max(1, int(std::ceil(size.width * zoom))), std::max(1, int(std::ceil(size.height * zoom))));
    const QImage made = renderOwnPicture(psEmbeddedEPS(*eps, size, true), false, pixels, zoom, kEPSTimeLimitMs);
    if (made.isNull()) {
        if (error)
            *error = QStringLiteral("The PostScript server cannot draw the EPS picture.");
        return false;
    }
    return true;
}

} // namespace moldra
