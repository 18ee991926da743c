/*
 * Turns a picture of the program into the 8-bit grey bitmap the tracer reads. Pixels of a bitmap
 * representation go straight to the grey conversion; a picture without one has its EPS drawing
 * rendered first, and the result goes through the same conversion. Size limits are tested before
 * anything is rendered or allocated. The last rendering, failed or not, is kept in a one-entry
 * cache shared by the callers of renderedDrawing.
 */
#include "webexport/trace_picture.h"

#include "graphics/own_picture_role.h"
#include "graphics/picture_postscript.h"
#include "graphics/rot_image.h"

#include "platform/failure_reason.h"

#include <cmath>
#include <memory>

namespace moldra {

namespace {

bool withinLimits(long long width, long long height, std::string* error)
{
    // The sides are tested before the product, which is therefore at most 65535 * 65535 and fits a
    // long long. 12000 by 10000 is exactly 120,000,000 and passes; 12001 by 10000 is refused.
    if (width <= 0 || height <= 0)
        return failWithReason(error, "The picture has no pixels.");
    if (width > kMaxTracedSide || height > kMaxTracedSide || width * height > kMaxTracedPixels)
        return failWithReason(error, "The picture is too large to trace.");
    return true;
}

// The drawing last rendered, by representation.
struct DrawingCache {
    // Weak, so the cache does not keep a closed picture alive. Once the representation is gone,
    // lock() gives null and cannot match a later one that happens to have the same address.
    std::weak_ptr<const ImageRep> rep;
    QImage drawing;
};

DrawingCache& drawingCache()
{
    static DrawingCache cache;
    return cache;
}

// The EPS representation a picture draws with, as a shared pointer.
std::shared_ptr<const ImageRep> epsRepresentation(const RotImage& picture)
{
    // The picture hands out a bare pointer; the loop finds the shared pointer that owns the same
    // object, which the cache needs for its weak reference.
    const EPSImageRep* eps = picture.eps();
    for (const RotImage::RepPtr& rep : picture.representations())
        if (rep.get() == eps)
            return rep;
    return nullptr;
}

} // namespace

std::optional<PreparedBitmap> bitmapForTracing(const QImage& pixels, std::string* error)
{
    if (pixels.isNull()) {
        failWithReason(error, "The picture has no pixels.");
        return std::nullopt;
    }
    if (!withinLimits(pixels.width(), pixels.height(), error))
        return std::nullopt;
    // Both accepted formats hold one 32-bit QRgb a pixel, which the loop below relies on when it
    // casts each scan line.
    const QImage argb = pixels.format() == QImage::Format_RGB32 || pixels.format() == QImage::Format_ARGB32_Premultiplied
        ? pixels
        : pixels.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    PreparedBitmap prepared;
    BitmapDescription& d = prepared.description;
    d.width = argb.width();
    d.height = argb.height();
    // Rows are packed with no padding, one byte a pixel. The fields not set here keep their
    // defaults, which already describe one 8-bit grey sample.
    d.bytesPerRow = d.width;
    prepared.owned.resize(std::size_t(d.width) * std::size_t(d.height));
    std::uint8_t* out = prepared.owned.data();
    const bool opaque = argb.format() == QImage::Format_RGB32;
    for (int y = 0; y < d.height; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < d.width; ++x) {
            // Black at alpha 128 is stored as 0 and gets 255 - 128 = 127 added to each channel, so
            // its grey is 127. A fully transparent pixel becomes 255. Premultiplied channels do
            // not exceed alpha, so the sums stay within a byte.
            const QRgb p = row[x];
            // Premultiplied colour over white.
            const int clear = opaque ? 0 : 255 - qAlpha(p);
            *out++ = std::uint8_t(greyOfRGB(qRed(p) + clear, qGreen(p) + clear, qBlue(p) + clear));
        }
    }
    // This points into the vector's own buffer, which moving the result leaves in place; resizing
    // `owned` afterwards would leave it dangling.
    d.data = prepared.owned.data();
    return prepared;
}

QImage renderedDrawing(const RotImage& picture)
{
    const std::shared_ptr<const ImageRep> rep = epsRepresentation(picture);
    if (!rep)
        return {};
    DrawingCache& cache = drawingCache();
    // A hit may return a null image, which is a remembered failure.
    if (cache.rep.lock() == rep)
        return cache.drawing;
    const auto& eps = static_cast<const EPSImageRep&>(*rep);
    const Size size = eps.size();
    QImage drawing;
    // The finite test comes first because llround has no defined result for infinity or NaN.
    if (std::isfinite(size.width) && std::isfinite(size.height)
        && withinLimits(std::llround(std::ceil(size.width)), std::llround(std::ceil(size.height)), nullptr)) {
        // Rounded up so a fractional edge keeps its pixel: 100.2 points gives 101 pixels.
        const QSize pixels(int(std::ceil(size.width)), int(std::ceil(size.height)));
        drawing = renderOwnPicture(psEmbeddedEPS(eps, size, true), false, pixels, 1, kEPSTimeLimitMs);
    }
    // A failure is kept too: a drawing that runs past the limit is not
    // waited for twice.
    cache.rep = rep;
    cache.drawing = drawing;
    return drawing;
}

std::optional<PreparedBitmap> getBitMapFrom(const RotImage& picture, std::string* error)
{
    if (!picture.isValid()) {
        failWithReason(error, "The picture is not valid.");
        return std::nullopt;
    }
    const EPSImageRep* eps = picture.eps();
    if (!eps) {
        failWithReason(error, "The picture has nothing to draw.");
        return std::nullopt;
    }
    const Size size = eps->size();
    // renderedDrawing applies the same limits but drops the reason, so they are tested here to
    // give the caller one.
    if (!withinLimits(std::llround(std::ceil(size.width)), std::llround(std::ceil(size.height)), error))
        return std::nullopt;
    const QImage drawing = renderedDrawing(picture);
    if (drawing.isNull()) {
        failWithReason(error, "The PostScript server cannot draw the picture.");
        return std::nullopt;
    }
    return bitmapForTracing(drawing, error);
}

std::optional<PreparedBitmap> bitmapOfPicture(const RotImage& picture, std::string* error)
{
    const ImageRep* best = picture.bestRepresentation();
    if (best && best->isBitmap())
        return bitmapForTracing(static_cast<const BitmapImageRep*>(best)->pixels(), error);
    const auto& reps = picture.representations();
    // Searched from the back, skipping null entries, so the last bitmap wins when the best
    // representation is not one.
    for (auto it = reps.rbegin(); it != reps.rend(); ++it)
        if (*it && (*it)->isBitmap())
            return bitmapForTracing(static_cast<const BitmapImageRep&>(**it).pixels(), error);
    return getBitMapFrom(picture, error);
}

} // namespace moldra
