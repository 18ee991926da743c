// GraphicView: the operations that only its roles ask for (PageCanvasRole,
// DocumentViewRole); the others are the canvas's own.

#include "canvas/graphic_view.h"

#include "canvas/flipped_view.h"
#include "graphics/graphic.h"
#include "graphics/kn_rect.h"

#include "platform/ps_context.h"
#include "platform/ps_painter_context.h"

#include <QImage>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>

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
    const QRect used(0, picture.height() - needHeight, needWidth, needHeight);
    QPainter painter(&picture);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(used, Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setClipRect(used);
    painter.setRenderHint(QPainter::Antialiasing);
    const QTransform pageToPicture(zoom, 0, 0, -zoom, -double(box.minX()) * zoom,
        double(picture.height()) + double(box.minY()) * zoom);
    PSPainterContext context(painter, pageToPicture);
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

} // namespace

void GraphicView::showOverPageCache(Graphic* graphic)
{
    if (graphic && Graphic::DrawStatus == 1 && graphic->paintsQuickFrameInProcess() && !dontCache()) {
        QImage& picture = selectionCache();
        const Rect box = graphic->extendedBounds();
        if (paintQuickFrame(*graphic, picture, box, zoom_)) {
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
