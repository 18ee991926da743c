// GraphicViewKestrin: the page's ruler guides. The rulers drop them on the
// page; points of the creation and resize loops and the steps of a dragged
// selection snap to them; they are drawn over the page's ground while a
// ruler shows; a guide dragged by a knob moves, or goes when dropped off
// the page.

#include "canvas/graphic_view_kestrin.h"

#include "graphics/background_image.h"

#include "canvas/event_tracking.h"
#include "canvas/guide.h"

#include "graphics/graphic.h"
#include "graphics/kn_rect.h"

#include "framework/app_kestrin.h"

#include "platform/event.h"
#include "platform/event_pump.h"
#include "platform/cursor.h"
#include "platform/ps_context.h"

#include <QApplication>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace moldra {

void GraphicViewKestrin::guideInsertedAtIsVertical(float location, bool vertical)
{
    // A location that is no number would give a guide nothing can find,
    // hit or drag away again.
    if (!std::isfinite(location))
        return;
    const float length = vertical ? bounds_.size.height : bounds_.size.width;
    guideList_.push_back(std::make_shared<Guide>(location, length, vertical));
    setHasGuides(true);
    cleanUpDirt(this);
}

Guide* GraphicViewKestrin::guideHit(const Event& event) const
{
    const Point p = pagePointOfEvent(event);
    for (auto it = guideList_.rbegin(); it != guideList_.rend(); ++it) {
        if ((*it)->hitGuideInView(p, this))
            return it->get();
    }
    return nullptr;
}

Guide* GraphicViewKestrin::verticalGuideNear(Point p) const
{
    for (auto it = guideList_.rbegin(); it != guideList_.rend(); ++it) {
        if ((*it)->isVertical() && (*it)->graphicIsNear(p))
            return it->get();
    }
    return nullptr;
}

Guide* GraphicViewKestrin::horizontalGuideNear(Point p) const
{
    for (auto it = guideList_.rbegin(); it != guideList_.rend(); ++it) {
        if (!(*it)->isVertical() && (*it)->graphicIsNear(p))
            return it->get();
    }
    return nullptr;
}

bool GraphicViewKestrin::hasGuides() const
{
    return !guideList_.empty();
}

Point GraphicViewKestrin::gridOrGuide(Point p) const
{
    if (!guideList_.empty() && eitherRulerIsVisible() && !overrideGrid(currentEventIfRunning())) {
        const Guide* v = verticalGuideNear(p);
        const Guide* h = horizontalGuideNear(p);
        if (v || h) {
            // The coordinate no guide caught is left as it is, not gridded.
            if (v)
                p.x = v->location();
            if (h)
                p.y = h->location();
            return p;
        }
    }
    return grid(p);
}

void GraphicViewKestrin::moveGuide(const Event& event, Guide* guide)
{
    const auto it = std::find_if(guideList_.begin(), guideList_.end(),
        [guide](const std::shared_ptr<Guide>& g) { return g.get() == guide; });
    if (it == guideList_.end() || !QApplication::instance())
        return;
    // Held here: the guide may leave the list when it is dropped.
    const std::shared_ptr<Guide> held = *it;
    const bool vertical = held->isVertical();
    const float width = bounds_.size.width;
    const float height = bounds_.size.height;

    const Cursor* cursor = vertical ? AppKestrin::vertCursor() : AppKestrin::horizCursor();
    if (cursor)
        cursor->push();

    EventPump& pump = EventPump::shared();
    Point p = grid(pagePointOfEvent(event));
    Point shown(NAN, NAN);
    Event e = event;
    for (;;) {
        e = pump.nextEventMatchingMask(LeftMouseUpMask | LeftMouseDraggedMask);
        // A null event (the application quits) ends the drag where the
        // guide was last shown.
        if (e.isNull())
            break;
        p = grid(pagePointOfEvent(e));
        if (e.is(EventType::LeftMouseUp))
            break;
        if (p == shown)
            continue;
        shown = p;
        const std::shared_ptr<KNRect> mark = KNRect::rect(Rect(p.x, p.y, 0, 0));
        tryToPerform("updateRulers:", mark.get());
        QPainterPath line;
        if (vertical) {
            line.moveTo(p.x, 0);
            line.lineTo(p.x, height);
        } else {
            line.moveTo(0, p.y);
            line.lineTo(width, p.y);
        }
        drawInstance(line, Color::darkGray());
        flushWindow();
    }

    if (cursor)
        Cursor::pop();
    clearInstance();
    const bool offPage = vertical ? (p.x < 0 || p.x > width || p.y < 0 || p.y > height) : (p.y < 0 || p.y > height);
    if (offPage) {
        std::erase(guideList_, held);
        setHasGuides(!guideList_.empty());
    } else {
        held->moveGuideTo(p);
    }
    cleanUpDirt(this);
}

void GraphicViewKestrin::validateOffset(float* dx, float* dy, float offsetX, float offsetY)
{
    if (!dx || !dy || guideList_.empty() || !eitherRulerIsVisible())
        return;
    const Event* event = currentEventIfRunning();
    if (!event || event->is(EventType::Periodic) || event->hasModifier(CommandKeyFlag))
        return;
    // The drag moves the selection; with nothing selected there is nothing
    // to line up with a guide.
    if (slist_.empty())
        return;

    const Rect b = slist_.front()->bounds();
    const float left = b.minX() + offsetX + *dx;
    const float bottom = b.minY() + offsetY + *dy;
    const float right = left + b.width();
    const float top = bottom + b.height();
    const Point centre(left + b.width() / 2, bottom + b.height() / 2);

    if (const Guide* g = verticalGuideNear(Point(left, bottom)))
        *dx = g->location() - (b.minX() + offsetX);
    else if (const Guide* g = verticalGuideNear(Point(right, bottom)))
        *dx = g->location() - (b.minX() + offsetX + b.width());
    else if (const Guide* g = verticalGuideNear(centre))
        *dx = g->location() - (offsetX + std::floor(b.minX() + b.width() / 2));

    if (const Guide* g = horizontalGuideNear(Point(left, bottom)))
        *dy = g->location() - (b.minY() + offsetY);
    else if (const Guide* g = horizontalGuideNear(Point(left, top)))
        *dy = g->location() - (b.minY() + offsetY + b.height());
    else if (const Guide* g = horizontalGuideNear(centre))
        *dy = g->location() - (offsetY + b.minY() + b.height() / 2);
}

void GraphicViewKestrin::setFrameSize(Size size)
{
    // The frame is in device pixels; guides run across the page in page
    // points, so they take the size the bounds will have.
    if (!gv2Flags_.isZooming && zoom_ > 0) {
        const Size pageSize(size.width / zoom_, size.height / zoom_);
        for (const std::shared_ptr<Guide>& guide : guideList_)
            guide->updateSize(&pageSize);
    }
    GraphicView::setFrameSize(size);
}

void GraphicViewKestrin::drawAdditionalGraphics(const Rect& rect)
{
    // An EPS template's tiles are PostScript; a bitmap's are the ground's
    // picture (templatePainter), between the two parts of the ground.
    if (groundPart_ != GroundPart::Above && backgroundImageVisible() && templateImage_)
        templateImage_->drawTiles(bounds_, rect);
    if (groundPart_ == GroundPart::Below)
        return;
    if (guideList_.empty() || !eitherRulerIsVisible())
        return;
    PSContext* context = PSContext::current();
    if (!context)
        return;
    context->writeSequence(PSSequence().op("gsave"));
    for (const std::shared_ptr<Guide>& guide : guideList_)
        guide->drawInRect(bounds_);
    context->writeSequence(PSSequence().op("grestore"));
}

} // namespace moldra
