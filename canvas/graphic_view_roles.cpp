// GraphicView: the operations that only its roles ask for (PageCanvasRole,
// DocumentViewRole); the others are the canvas's own.

#include "canvas/graphic_view.h"

#include "canvas/flipped_view.h"
#include "graphics/graphic.h"
#include "graphics/growing_frame.h"
#include "graphics/mendable_frame.h"
#include "graphics/kn_rect.h"

#include "platform/ps_context.h"
#include "painter/ps_painter_context.h"

#include <QImage>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

namespace moldra {

PageCanvasRole* pageCanvas(GraphicView* view)
{
    return view;
}

void GraphicView::markRulers(KNRect* mark)
{
    tryToPerform("updateRulers:", mark);
}

namespace {

// Where the quick frame of a box lies in the selection picture: the box's
// corner at the picture's lower-left corner, one point more each way.
QRect quickFrameArea(const QImage& picture, const Rect& box, float zoom)
{
    const int needWidth = int(std::ceil((box.size.width + 1) * zoom));
    const int needHeight = int(std::ceil((box.size.height + 1) * zoom));
    return QRect(0, picture.height() - needHeight, needWidth, needHeight);
}

// Page coordinates to the picture's pixels for the frame of `box`.
QTransform quickFrameTransform(const QImage& picture, const Rect& box, float zoom)
{
    return QTransform(zoom, 0, 0, -zoom, -double(box.minX()) * zoom, double(picture.height()) + double(box.minY()) * zoom);
}

// Clears `area` of a frame picture to transparent and keeps the painter's
// drawing, antialiased, within it.
// The graphic drawn into the context as it looks unselected: a frame of a
// drag shows no knobs.
void drawUnselectedInto(Graphic& graphic, PSContext& context)
{
    PSContextScope scope(context);
    const bool wasSelected = graphic.isSelected();
    if (wasSelected)
        graphic.deselect();
    graphic.draw(Rect());
    if (wasSelected)
        graphic.select();
}

void clearForFrame(QPainter& painter, const QRect& area)
{
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(area, Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setClipRect(area);
    painter.setRenderHint(QPainter::Antialiasing);
}

// The quick frame of a drag painted in this process into the selection
// picture, laid out as the server's render of it is (the box's corner at the
// picture's lower-left corner, on a transparent ground). Answers false, with
// nothing painted, when the graphic's drawing uses a mark the painter does not
// know: the server renders the frame then.
bool paintQuickFrame(Graphic& graphic, QImage& picture, const Rect& box, float zoom)
{
    if (isEmptyRect(box) || !(zoom > 0))
        return false;
    const int needWidth = int(std::ceil((box.size.width + 1) * zoom));
    const int needHeight = int(std::ceil((box.size.height + 1) * zoom));
    if (picture.isNull() || picture.width() < needWidth || picture.height() < needHeight
        || picture.format() != QImage::Format_ARGB32_Premultiplied) {
        QImage larger(std::max(needWidth, picture.width()), std::max(needHeight, picture.height()),
            QImage::Format_ARGB32_Premultiplied);
        picture = larger;
        picture.fill(Qt::transparent);
    }
    // Only the part shown is cleared: the picture is as large as the page.
    const QRect used = quickFrameArea(picture, box, zoom);
    QPainter painter(&picture);
    clearForFrame(painter, used);
    PSPainterContext context(painter, quickFrameTransform(picture, box, zoom));
    drawUnselectedInto(graphic, context);
    if (!context.failed())
        return true;
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.setClipping(false);
    painter.fillRect(used, Qt::transparent);
    return false;
}

// The frame of a drag the selection picture holds, that the next frame may
// carry on: which kind of frame and drag, how many parts it has (a growing
// frame's), for which box and zoom, and the picture's key just after (any
// other use of the picture changes the key).
enum class FrameKind { None, Growing, Mendable };

struct FrameShown {
    FrameKind kind = FrameKind::None;
    std::uint64_t serial = 0;
    int parts = 0;
    Rect box;
    float zoom = 0;
    qint64 pictureKey = 0;
};

FrameShown& frameShown()
{
    static FrameShown shown;
    return shown;
}

// A whole number of pixels `offset` points make at the zoom, if it is one.
std::optional<int> wholePixels(float offset, float zoom)
{
    const double pixels = double(offset) * zoom;
    const double whole = std::round(pixels);
    if (std::fabs(pixels - whole) > 1e-3)
        return std::nullopt;
    return int(whole);
}

// Carries the frame the picture holds over to the frame of `box`, moved by
// whole pixels where the box grew to the left or below; answers the area of
// the new frame. None, with the picture untouched, when the picture holds
// no frame of this kind and drag that can be carried on.
std::optional<QRect> carryFrame(QImage& picture, FrameKind kind, std::uint64_t serial, const Rect& box, float zoom)
{
    const FrameShown& last = frameShown();
    if (serial == 0 || last.kind != kind || last.serial != serial || last.zoom != zoom || picture.isNull()
        || picture.cacheKey() != last.pictureKey || !containsRect(box, last.box))
        return std::nullopt;
    const std::optional<int> right = wholePixels(last.box.minX() - box.minX(), zoom);
    const std::optional<int> up = wholePixels(last.box.minY() - box.minY(), zoom);
    const QRect used = quickFrameArea(picture, box, zoom);
    if (!right || !up || used.top() < 0 || used.width() > picture.width())
        return std::nullopt;
    const QRect before = quickFrameArea(picture, last.box, zoom);
    if (before != used) {
        const QImage kept = picture.copy(before);
        QPainter painter(&picture);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(used, Qt::transparent);
        painter.drawImage(before.topLeft() + QPoint(*right, -*up), kept);
    }
    return used;
}

// Paints only the parts added since the frame the picture holds. Answers
// false when that frame cannot be carried on.
bool paintGrowingFrameOnward(GrowingFrame& growing, QImage& picture, const Rect& box, float zoom)
{
    const int from = frameShown().parts;
    if (from > growing.growingFrameParts())
        return false;
    const std::optional<QRect> used = carryFrame(picture, FrameKind::Growing, growing.growingFrameSerial(), box, zoom);
    if (!used)
        return false;
    QPainter painter(&picture);
    painter.setClipRect(*used);
    painter.setRenderHint(QPainter::Antialiasing);
    PSPainterContext context(painter, quickFrameTransform(picture, box, zoom));
    {
        PSContextScope scope(context);
        growing.drawGrowingFrameFrom(from);
    }
    return !context.failed();
}

// Paints the frame the picture holds again where it changed alone: those
// pixels (and two more round them) cleared, and the graphic drawn clipped
// to them, drawing only what reaches them. Answers false when that frame
// cannot be carried on or changed anywhere.
bool paintMendedFrameOnward(Graphic& graphic, MendableFrame& mendable, const std::optional<Rect>& change,
    QImage& picture, const Rect& box, float zoom)
{
    if (!change)
        return false;
    const std::optional<QRect> used = carryFrame(picture, FrameKind::Mendable, mendable.mendableFrameSerial(), box, zoom);
    if (!used)
        return false;
    if (isEmptyRect(*change))
        return true;
    const double z = zoom, height = picture.height();
    const int left = int(std::floor((double(change->minX()) - box.minX()) * z)) - 2;
    const int right = int(std::ceil((double(change->maxX()) - box.minX()) * z)) + 2;
    const int top = int(std::floor(height - (double(change->maxY()) - box.minY()) * z)) - 2;
    const int bottom = int(std::ceil(height - (double(change->minY()) - box.minY()) * z)) + 2;
    const QRect pixels = QRect(left, top, right - left, bottom - top).intersected(*used);
    if (pixels.isEmpty())
        return true;
    QPainter painter(&picture);
    clearForFrame(painter, pixels);
    PSPainterContext context(painter, quickFrameTransform(picture, box, zoom));
    mendable.limitFrameTo(Rect(float(box.minX() + pixels.left() / z),
        float(box.minY() + (height - pixels.top() - pixels.height()) / z), float(pixels.width() / z),
        float(pixels.height() / z)));
    drawUnselectedInto(graphic, context);
    mendable.limitFrameTo(std::nullopt);
    return !context.failed();
}

// The quick frame of a graphic whose frame grows by parts or is mended
// where it changed: carried on from the frame the picture holds where it
// can be, else painted whole.
bool paintCarriedFrame(Graphic& graphic, QImage& picture, const Rect& box, float zoom)
{
    FrameShown shown;
    bool carried = false;
    if (auto* growing = dynamic_cast<GrowingFrame*>(&graphic); growing && growing->growingFrameSerial() != 0) {
        shown.kind = FrameKind::Growing;
        shown.serial = growing->growingFrameSerial();
        shown.parts = growing->growingFrameParts();
        carried = paintGrowingFrameOnward(*growing, picture, box, zoom);
    } else if (auto* mendable = dynamic_cast<MendableFrame*>(&graphic); mendable && mendable->mendableFrameSerial() != 0) {
        shown.kind = FrameKind::Mendable;
        shown.serial = mendable->mendableFrameSerial();
        // Asked at every frame, so that the next one hears what changed
        // since this one.
        const std::optional<Rect> change = mendable->takeFrameChange();
        carried = paintMendedFrameOnward(graphic, *mendable, change, picture, box, zoom);
    }
    if (!carried && !paintQuickFrame(graphic, picture, box, zoom)) {
        frameShown() = {};
        return false;
    }
    shown.box = box;
    shown.zoom = zoom;
    shown.pictureKey = picture.cacheKey();
    frameShown() = shown;
    return true;
}

} // namespace

void GraphicView::showOverPageCache(Graphic* graphic)
{
    if (graphic && Graphic::DrawStatus == 1 && graphic->paintsQuickFrameInProcess() && !dontCache()) {
        QImage& picture = selectionCache();
        const Rect box = graphic->extendedBounds();
        if (paintCarriedFrame(*graphic, picture, box, zoom_)) {
            compositeSelection(box);
            return;
        }
    }
    // Not owned: the list only carries the graphic to the renderer.
    const GraphicList one { GraphicPtr(GraphicPtr(), graphic) };
    cacheListIntoWithTransparentBackground(one, selectionCache(), true);
    compositeSelection(getBBoxOfArray(one));
}

QImage GraphicView::cachePixels(const Rect& area) const
{
    if (dontCache() || cacheImage_.isNull())
        return {};
    const QRect pixels = widgetRectFromPage(area).toAlignedRect().intersected(QRect(QPoint(), cacheRaster_));
    if (pixels.isEmpty())
        return {};
    // Past what the cache holds (the page zoomed in) there is nothing to
    // keep: the caller renders the area again instead.
    if (!cacheWindow_.contains(pixels))
        return {};
    return cacheImage_.copy(pixels.translated(-cacheWindow_.topLeft()));
}

bool GraphicView::restoreCachePixels(const Rect& area, const QImage& pixels)
{
    if (dontCache() || cacheImage_.isNull() || pixels.isNull())
        return false;
    const QRect where = widgetRectFromPage(area).toAlignedRect().intersected(QRect(QPoint(), cacheRaster_));
    if (where.size() != pixels.size())
        return false;
    {
        // Only the part the cache holds is kept; the rest is rendered when
        // it is shown.
        QPainter painter(&cacheImage_);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(where.topLeft() - cacheWindow_.topLeft(), pixels);
    }
    updateScreen(area);
    return true;
}

void GraphicView::setNeedsDisplay()
{
    update();
}

QWidget* GraphicView::textEditingView() const
{
    return editView();
}

} // namespace moldra
