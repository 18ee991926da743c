// GraphicView: the knobs of the selection, painted over the page.
//
// The page cache holds the graphics without their knobs; the screen paints
// the knobs of the selected graphics over it, in this process, from the
// PostScript each graphic writes for them. A click that only changes the
// selection therefore renders nothing: it repaints the knobs that went and
// the knobs that came.

#include "canvas/graphic_view.h"

#include "effects/mpoly.h"

#include "graphics/drawing_support.h"
#include "graphics/graphic.h"

#include "framework/app_kestrin.h"

#include "platform/logging.h"
#include "painter/ps_painter_context.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

namespace moldra {

namespace {

bool showsKnobs(const Graphic& graphic)
{
    // As drawing the graphic would: an inactive graphic (one being dragged)
    // and a hidden one show nothing.
    return graphic.isSelected() && graphic.isActive() && graphic.isVisible();
}

// The page area a graphic's knobs may cover: its extended bounds, grown by
// a whole knob, which at low zoom reaches past them.
Rect knobPageArea(const Graphic& graphic)
{
    const float knob = std::ceil(std::max(Graphic::KNOB_WIDTH, Graphic::KNOB_HEIGHT) / drawing_detail::applicationZoom()) + 1;
    return insetRect(graphic.extendedBounds(), -knob, -knob);
}

QRect knobWidgetRect(const GraphicView& view, const Graphic& graphic)
{
    return view.widgetRectFromPage(knobPageArea(graphic)).toAlignedRect();
}

void reportUnpaintable(const Graphic& graphic, const QByteArray& token)
{
    // Once per class: the knobs of such a graphic need a mark the painter
    // does not know, which is a fault of the graphic's knob drawing.
    static std::set<std::string> reported;
    const std::string name = graphic.classInfo().name();
    if (reported.insert(name).second)
        qCWarning(lcCanvas, "The knobs of %s use \"%s\", which cannot be painted over the page.", name.c_str(),
            token.constData());
}

} // namespace

std::vector<QRect> GraphicView::knobRects() const
{
    std::vector<QRect> rects;
    for (const GraphicPtr& graphic : slist_) {
        if (!showsKnobs(*graphic))
            continue;
        const QRect r = knobWidgetRect(*this, *graphic).intersected(rect());
        if (!r.isEmpty())
            rects.push_back(r);
    }
    return rects;
}

void GraphicView::refreshKnobs()
{
    std::vector<QRect> now = knobRects();
    if (now == shownKnobRects_)
        return;
    // Many rectangles at once (a whole page selected or let go): their
    // bounding box is repainted rather than a region of thousands of pieces.
    constexpr std::size_t manyRects = 64;
    auto mark = [this](const std::vector<QRect>& rects) {
        if (rects.size() > manyRects) {
            QRect box;
            for (const QRect& r : rects)
                box |= r;
            pendingRepaint_ += box;
            update(box);
            return;
        }
        for (const QRect& r : rects) {
            pendingRepaint_ += r;
            update(r);
        }
    };
    mark(shownKnobRects_);
    mark(now);
    shownKnobRects_ = std::move(now);
}

void GraphicView::paintKnobs(QPainter& painter, const QRect& area) const
{
    if (slist_.empty())
        return;
    // Page y grows upwards, widget y downwards.
    const QTransform pageToWidget(zoom_, 0, 0, -zoom_, -double(bounds_.minX()) * zoom_,
        double(bounds_.maxY()) * zoom_);
    for (const GraphicPtr& graphic : slist_) {
        if (!showsKnobs(*graphic))
            continue;
        if (!knobWidgetRect(*this, *graphic).intersects(area))
            continue;
        painter.save();
        PSPainterContext context(painter, pageToWidget);
        // A path writes only the knobs of the area repainted.
        auto* path = dynamic_cast<MPoly*>(graphic.get());
        if (path)
            path->setKnobArea(pageRectFromWidget(QRectF(area)));
        {
            PSContextScope scope(context);
            graphic->drawHandlesOnly();
        }
        if (path)
            path->setKnobArea(std::nullopt);
        painter.restore();
        if (context.failed())
            reportUnpaintable(*graphic, context.failedToken());
    }
}

QImage GraphicView::withKnobsOver(const QImage& page) const
{
    QImage shown = page.convertToFormat(QImage::Format_RGB32);
    QPainter painter(&shown);
    paintKnobs(painter, shown.rect());
    return shown;
}

} // namespace moldra
