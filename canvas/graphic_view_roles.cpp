// GraphicView: the operations that only its roles ask for (PageCanvasRole,
// DocumentViewRole); the others are the canvas's own.

#include "canvas/graphic_view.h"

#include "canvas/flipped_view.h"
#include "graphics/graphic.h"
#include "graphics/growing_frame.h"
#include "graphics/kn_rect.h"

#include "platform/ps_context.h"
#include "platform/ps_painter_context.h"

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
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(used, Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setClipRect(used);
    painter.setRenderHint(QPainter::Antialiasing);
    PSPainterContext context(painter, quickFrameTransform(picture, box, zoom));
    {
        PSContextScope scope(context);
        const bool wasSelected = graphic.isSelected();
        if (wasSelected)
            graphic.deselect();
        graphic.draw(Rect());
        if (wasSelected)
            graphic.select();
    }
    if (!context.failed())
        return true;
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.setClipping(false);
    painter.fillRect(used, Qt::transparent);
    return false;
}

// The growing frame the selection picture holds: which drawing, how many
// of its parts, for which box and zoom, and the picture's key just after
// (any other use of the picture changes the key).
struct GrowingFrameShown {
    std::uint64_t serial = 0;
    int parts = 0;
    Rect box;
    float zoom = 0;
    qint64 pictureKey = 0;
};

GrowingFrameShown& growingFrameShown()
{
    static GrowingFrameShown shown;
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

// Paints only the parts added since the frame the picture holds, the frame
// moved by whole pixels where the box grew to the left or below. Answers
// false, with the picture as it was or cleared, when the picture holds no
// earlier frame of this drawing that can be carried on.
bool paintGrowingFrameOnward(GrowingFrame& growing, QImage& picture, const Rect& box, float zoom)
{
    const GrowingFrameShown& last = growingFrameShown();
    const int parts = growing.growingFrameParts();
    if (last.serial != growing.growingFrameSerial() || last.zoom != zoom || last.parts > parts || picture.isNull()
        || picture.cacheKey() != last.pictureKey || !containsRect(box, last.box))
        return false;
    const std::optional<int> right = wholePixels(last.box.minX() - box.minX(), zoom);
    const std::optional<int> up = wholePixels(last.box.minY() - box.minY(), zoom);
    const QRect used = quickFrameArea(picture, box, zoom);
    if (!right || !up || used.top() < 0 || used.width() > picture.width())
        return false;
    const QRect before = quickFrameArea(picture, last.box, zoom);
    QPainter painter(&picture);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    if (before != used) {
        const QImage kept = picture.copy(before);
        painter.fillRect(used, Qt::transparent);
        painter.drawImage(before.topLeft() + QPoint(*right, -*up), kept);
    }
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setClipRect(used);
    painter.setRenderHint(QPainter::Antialiasing);
    PSPainterContext context(painter, quickFrameTransform(picture, box, zoom));
    {
        PSContextScope scope(context);
        growing.drawGrowingFrameFrom(last.parts);
    }
    return !context.failed();
}

// The quick frame of a graphic that grows by parts: carried on from the
// frame the picture holds where it can be, else painted whole.
bool paintGrowingFrame(Graphic& graphic, GrowingFrame& growing, QImage& picture, const Rect& box, float zoom)
{
    GrowingFrameShown& last = growingFrameShown();
    if (!paintGrowingFrameOnward(growing, picture, box, zoom) && !paintQuickFrame(graphic, picture, box, zoom)) {
        last = {};
        return false;
    }
    last = { growing.growingFrameSerial(), growing.growingFrameParts(), box, zoom, picture.cacheKey() };
    return true;
}

} // namespace

void GraphicView::showOverPageCache(Graphic* graphic)
{
    if (graphic && Graphic::DrawStatus == 1 && graphic->paintsQuickFrameInProcess() && !dontCache()) {
        QImage& picture = selectionCache();
        const Rect box = graphic->extendedBounds();
        auto* growing = dynamic_cast<GrowingFrame*>(graphic);
        const bool painted = growing && growing->growingFrameSerial() != 0 && !isEmptyRect(box) && zoom_ > 0
            ? paintGrowingFrame(*graphic, *growing, picture, box, zoom_)
            : paintQuickFrame(*graphic, picture, box, zoom_);
        if (painted) {
            compositeSelection(box);
            return;
        }
    }
    // Not owned: the list only carries the graphic to the renderer.
    const GraphicList one { GraphicPtr(GraphicPtr(), graphic) };
    cacheListIntoWithTransparentBackground(one, selectionCache(), true);
    compositeSelection(getBBoxOfArray(one));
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
