/*
 * Draws a ruler with ticks and numbers, marks positions on it and lets the user drag a guide from
 * it over the document view. Its direction follows from its shape and decides how it draws, marks,
 * resizes and picks a cursor. Rectangles are kept with y pointing upwards and are converted by
 * toWidget just before they reach Qt. The metric's tick table and zoom_ together give the tick
 * spacing, and a paint lays out the scale first and then inverts the marks over it. A left press
 * runs its own event loop until the button is released.
 */
#include "framework/ruler_view.h"

#include "framework/app_kestrin.h"
#include "framework/app_roles.h"
#include "framework/build_variant.h"
#include "framework/tiled_scroll_view.h"
#include "graphics/kn_rect.h"
#include "platform/cursor.h"
#include "platform/event.h"
#include "platform/event_pump.h"
#include "platform/window.h"
#include "platform/window_widget.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPen>

#include <cmath>
#include <limits>

namespace moldra {

namespace {

// The platform's light and dark grey.
const QColor rulerLightGrey(170, 170, 170);
const QColor rulerDarkGrey(85, 85, 85);

// One cycle of ticks spans interval * numTicks units at zoom 1 and carries one number, at index 0.
// Numbers grow by howManyInText per cycle: the first table cycles every 9 * 8 = 72 units and reads
// 0, 1, 2, the third every 4 * 6 = 24 and reads 0, 2, 4. lengths needs numTicks entries, because
// drawing looks up each tick's length by its index.
struct TickTable {
    float interval;
    int numTicks;
    int howManyInText;
    std::vector<float> lengths;
};

// Inches (and every value that is no unit), centimetres, points, picas.
const TickTable& tickTableFor(int metric)
{
    static const TickTable tables[] = {
        { 9.0f, 8, 1, { 12, 3, 6, 3, 9, 3, 6, 3 } },
        { 2.8346457f, 10, 1, { 12, 3, 3, 3, 3, 9, 3, 3, 3, 3 } },
        { 4.0f, 6, 2, { 12, 3, 3, 9, 3, 3 } },
        { 5.0f, 10, 5, { 12, 3, 6, 3, 6, 3, 6, 3, 6, 3 } },
    };
    return tables[metric >= 0 && metric <= 3 ? metric : 0];
}

// Rounds the scale's indexes and labels to a whole number: to the nearest,
// halves to even (the Windows build rounds halves up).
float roundWhole(float v) { return buildVariant().roundWhole(v); }

// The document view of the ruler's window: the view of the window
// delegate's document, when it is a widget.
QWidget* documentViewOf(const QWidget* ruler, Object** asObject)
{
    // A missing window, delegate or document role leads to a null result. asObject receives the
    // view even when it is no widget, so it can be set while the returned pointer is null.
    Window* window = WindowWidget::windowOf(ruler);
    auto* document = dynamic_cast<DocumentRole*>(window ? window->delegate() : nullptr);
    Object* view = document ? document->view() : nullptr;
    if (asObject)
        *asObject = view;
    return dynamic_cast<QWidget*>(view);
}

// The result is always positive and finite, because mouseDown divides by it.
float usableZoomOf(Object* view)
{
    auto* canvas = dynamic_cast<CanvasRole*>(view);
    const float zoom = canvas ? canvas->zoom() : 1.0f;
    return zoom > 0 && std::isfinite(zoom) ? zoom : 1.0f;
}

// The red line a guide drag shows across the document view while it runs:
// drawn over the view, never into it, and gone with the overlay.
class GuideLineOverlay : public QWidget {
public:
    explicit GuideLineOverlay(QWidget* view) : QWidget(view)
    {
        setObjectName(QStringLiteral("guideLine"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        // The size is taken once; the overlay does not follow a view that is resized during the
        // drag.
        setGeometry(view->rect());
    }

    void clear()
    {
        if (!shown_)
            return;
        shown_ = false;
        update();
    }
    // A line through `pixel` (widget coordinates) across the whole view.
    void drawLine(bool vertical, QPointF pixel)
    {
        shown_ = true;
        vertical_ = vertical;
        pixel_ = pixel;
        // A child created after its parent became visible stays hidden until it is shown
        // explicitly.
        if (isHidden())
            show();
        raise();
        // Paints at once instead of waiting for the event loop, so the line keeps up with the drag
        // loop in mouseDown.
        repaint();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!shown_)
            return;
        QPainter painter(this);
        // Width 0 makes a cosmetic pen, one pixel wide under any transformation.
        painter.setPen(QPen(Qt::red, 0));
        if (vertical_)
            painter.drawLine(QPointF(pixel_.x(), 0), QPointF(pixel_.x(), height()));
        else
            painter.drawLine(QPointF(0, pixel_.y()), QPointF(width(), pixel_.y()));
    }

private:
    bool shown_ = false;
    bool vertical_ = false;
    QPointF pixel_;
};

} // namespace

RulerView::RulerView(const Rect& frame, float zoom, int units, QWidget* parent)
    : QWidget(parent)
{
    setGeometry(toQRectF(frame).toRect());
    // zoom_ has to be positive and finite from the start, since synchToZoom divides by it.
    zoom_ = zoom > 0 && std::isfinite(zoom) ? zoom : 1.0f;
    reallySetMetric(units);
    if (auto font = Font::fontWithNameSize(u"Helvetica", 8))
        setFont(*font);
    startX_ = width();
    // The whole ruler is painted on every paint: nothing behind it shows.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

RulerView::RulerView(const Rect& frame, QWidget* parent)
    : RulerView(frame, 1.0f, 0, parent)
{
}

RulerView::~RulerView() = default;

// Copies the table without asking for a repaint; setMetric adds that. An unknown metric is stored
// as given although the first table is used for it.
void RulerView::reallySetMetric(int metric)
{
    const TickTable& table = tickTableFor(metric);
    metric_ = metric;
    array_ = table.lengths;
    interval_ = table.interval;
    numTicks_ = table.numTicks;
    howManyInText_ = table.howManyInText;
}

void RulerView::setMetric(int metric)
{
    reallySetMetric(metric);
    redraw();
}

void RulerView::synchToZoom(float zoom)
{
    // Written as a negation so that NaN is rejected too.
    if (!(zoom > 0) || !std::isfinite(zoom))
        return;
    // Only the length along the scale changes, in proportion to the old zoom: going from 1 to 2
    // turns a 20 by 600 ruler into 20 by 1200. The thickness stays.
    const float scale = zoom / zoom_;
    zoom_ = zoom;
    const QSize size = this->size();
    if (isVertical())
        resize(size.width(), int(std::lround(size.height() * scale)));
    else
        resize(int(std::lround(size.width() * scale)), size.height());
    redraw();
}

// Stores the descender as a positive number, which drawHorizontal adds to lift its labels off the
// bottom edge. No repaint is requested here.
void RulerView::setFont(const Font& font)
{
    font_ = font;
    descender_ = float(std::fabs(font.descender()));
}

void RulerView::redraw(const Rect& rect)
{
    // toAlignedRect grows the area to whole pixels, so a mark at a fractional position is covered
    // completely.
    update(toWidget(rect).toAlignedRect());
}

void RulerView::redraw()
{
    update(visibleRegion());
}

// A square ruler counts as horizontal. As the answer comes from the current size, a resize can
// change it.
bool RulerView::isVertical() const
{
    return QWidget::width() < QWidget::height();
}

Rect RulerView::bounds() const
{
    return Rect(0, 0, float(QWidget::width()), float(QWidget::height()));
}

// Flips y: in a ruler 600 high, a mark at y 100 with height 1 gets the widget top 600 - 101 = 499.
// fromWidget undoes this, as 600 - (499 + 1) = 100.
QRectF RulerView::toWidget(const Rect& r) const
{
    return QRectF(r.minX(), QWidget::height() - r.maxY(), r.width(), r.height());
}

Rect RulerView::fromWidget(const QRectF& r) const
{
    return Rect(float(r.x()), float(QWidget::height() - r.bottom()), float(r.width()), float(r.height()));
}

// --- Drawing ------------------------------------------------------------

void RulerView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The whole ruler is laid out on every paint and Qt clips to the damaged
    // area: a strip repainted after a scroll then also gets the parts of
    // numbers whose ticks lie outside it.
    drawRect(painter, bounds());

    // The highlighted marks, over what was drawn.
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    // XOR with white inverts the pixels beneath, so a mark shows on the grey ground as well as on
    // black ticks.
    for (const Rect& mark : highlights_)
        painter.fillRect(toWidget(mark), Qt::white);
}

void RulerView::drawRect(QPainter& painter, const Rect& rect)
{
    if (isVertical())
        drawVertical(painter, rect);
    else
        drawHorizontal(painter, rect);
}

void RulerView::drawLabel(QPainter& painter, float x, float y, int value) const
{
    if (!font_.isValid())
        return;
    QFont qfont = font_.qFont();
    // One pixel per point, whatever resolution the device claims.
    const int dpi = painter.device() ? painter.device()->logicalDpiY() : 72;
    // At 96 dpi an 8 point font is requested as 8 * 72 / 96 = 6 points, which comes out 8 pixels
    // high.
    qfont.setPointSizeF(font_.pointSize() * 72.0 / (dpi > 0 ? dpi : 72));
    painter.setFont(qfont);
    painter.setPen(Qt::black);
    painter.drawText(QPointF(x, QWidget::height() - y), QString::asprintf("%d", value));
}

void RulerView::drawHorizontal(QPainter& painter, const Rect& rect)
{
    const Rect b = bounds();
    painter.fillRect(toWidget(rect), rulerLightGrey);
    painter.fillRect(toWidget(intersectionRect(rect, Rect(0, 0, b.width(), 1))), rulerDarkGrey);
    painter.fillRect(toWidget(intersectionRect(rect, Rect(startX_ - 1, 0, 1, b.height()))), rulerDarkGrey);
    painter.fillRect(toWidget(Rect(startX_, 16, b.width() - startX_, 1)), Qt::black);

    const Rect area = intersectionRect(rect, Rect(startX_, 0, b.width() - startX_, b.height()));
    const float step = interval_ * zoom_;
    if (isEmptyRect(area) || !(step > 0) || !std::isfinite(step))
        return;
    const float period = step * float(numTicks_);
    // From here start and end are distances from startX_, where the scale has its zero; startX_ is
    // added back when drawing.
    float start = std::trunc(area.minX() - startX_);
    const float end = std::trunc(area.maxX() - startX_);
    int index = 0;
    getIndexAndStartIsVertical(&index, &start, false);

    painter.setPen(QPen(Qt::black, 0));
    const float top = QWidget::height();
    while (start <= end) {
        if (index >= numTicks_)
            index = 0;
        // The half pixel puts the line on the centre of its pixel column.
        const float x = start + startX_ + 0.5f;
        const float y = b.height() - 2;
        painter.drawLine(QPointF(x, top - y), QPointF(x, top - (y - array_[size_t(index)])));
        // The number comes from the distance, not from a counter, so drawing may begin anywhere:
        // with a period of 24 and two units per cycle, the tick at 48 gives 2 * 2 = 4.
        if (index == 0)
            drawLabel(painter, start + startX_ + 3, descender_ + 3,
                int(roundWhole(start / period)) * howManyInText_);
        start += step;
        ++index;
        painter.setPen(QPen(Qt::black, 0));
    }
}

void RulerView::drawVertical(QPainter& painter, const Rect& rect)
{
    const Rect b = bounds();
    painter.fillRect(toWidget(rect), rulerLightGrey);
    painter.fillRect(toWidget(Rect(b.width() - 1, 0, 1, b.height())), rulerDarkGrey);
    painter.fillRect(toWidget(Rect(b.width() - 17, 0, 1, b.height())), Qt::black);

    const float step = interval_ * zoom_;
    if (isEmptyRect(rect) || !(step > 0) || !std::isfinite(step))
        return;
    const float period = step * float(numTicks_);
    float start = std::trunc(rect.minY());
    const float end = std::trunc(rect.maxY());
    int index = 0;
    getIndexAndStartIsVertical(&index, &start, true);

    painter.setPen(QPen(Qt::black, 0));
    const float top = QWidget::height();
    while (start <= end) {
        if (index >= numTicks_)
            index = 0;
        const float y = top - start - 0.5f;
        painter.drawLine(QPointF(2, y), QPointF(2 + array_[size_t(index)], y));
        if (index == 0) {
            // When flipped_ is set the numbers count from the top edge, so the value is the
            // distance to it. The label then sits below its tick instead of above, on the side
            // towards which the numbers grow.
            const float v = flipped_ ? b.height() - start : start;
            drawLabel(painter, 9, flipped_ ? start - 10 : start + 2, int(roundWhole(v / period)) * howManyInText_);
        }
        start += step;
        ++index;
        painter.setPen(QPen(Qt::black, 0));
    }
}

// Moves start to a tick and sets index to that tick's place in the cycle. With step 9, 8 ticks and
// start 20, start becomes 27 and index 3. The drawing loops depend on both matching, since they
// only add a step and count on.
void RulerView::getIndexAndStartIsVertical(int* index, float* start, bool isVertical) const
{
    const float step = interval_ * zoom_;
    if (!(step > 0) || !std::isfinite(step) || !std::isfinite(*start)) {
        *index = 0;
        return;
    }
    const float period = step * float(numTicks_);
    const float h = float(QWidget::height());
    const bool countsFromTop = isVertical && flipped_;
    // The first tick at or after the start, on the ruler's own grid: from 0
    // upwards, or from the top edge downwards when the numbers count from
    // the top. (Nudging the start by its remainder and a point, and rounding
    // it, would put ticks off the grid wherever the start is not a tick.)
    const double s = *start;
    double first;
    if (countsFromTop)
        first = double(h) - std::floor((double(h) - s) / step) * step;
    else
        first = std::ceil(s / step) * step;
    *start = float(first);
    // The index must reach 0 at the top edge while the loop walks upwards. With height 100, step 9
    // and start 0, the first tick is at 1, the remainder is 72 + 1 - 28 = 45 and the index 5;
    // eleven ticks later, at 100, it has wrapped round to 0.
    const float q = countsFromTop ? std::fmod(period + *start - std::fmod(h, period), period)
                                  : std::fmod(*start, period);
    *index = int(roundWhole(q / step));
    // A remainder just short of a full period rounds up to numTicks, which is past the end of the
    // lengths.
    if (*index >= numTicks_)
        *index = 0;
}

// --- Position marks -----------------------------------------------------

void RulerView::toggleHighlight(const Rect& rect)
{
    // A second call with an equal rectangle removes the mark, so the caller must repeat exactly
    // the coordinates it used before.
    for (auto it = highlights_.begin(); it != highlights_.end(); ++it)
        if (*it == rect) {
            highlights_.erase(it);
            update(toWidget(rect).toAlignedRect());
            return;
        }
    highlights_.push_back(rect);
    update(toWidget(rect).toAlignedRect());
}

void RulerView::showPosition(float low, float high)
{
    // The old marks go first, by toggling them again at their stored positions; a zoom change in
    // between therefore does not matter.
    if (notHidden_)
        doShowPositionAbsolute(lastlp_, lasthp_, true);
    doShowPositionAbsolute(std::floor(low * zoom_ + 0.5f), std::floor(high * zoom_ + 0.5f), false);
    notHidden_ = true;
}

void RulerView::hidePosition()
{
    if (!notHidden_)
        return;
    doShowPositionAbsolute(lastlp_, lasthp_, true);
    notHidden_ = false;
}

// Toggles marks at both ends and in the middle. With absolute false, a and b are scaled distances:
// 20 and 40 with startX_ 18 mark 38, 58 and 48 on a horizontal ruler. With absolute true they are
// stored positions and are used unchanged, which removes those marks. If a equals b, three toggles
// of one rectangle leave a single change.
void RulerView::doShowPositionAbsolute(float a, float b, bool absolute)
{
    const bool vertical = isVertical();
    if (!vertical && !absolute) {
        // A position left of the page stays off the scale.
        if (a < 0)
            a -= startX_;
        if (b < 0)
            b -= startX_;
    }
    const float middle = (a + b) / 2;
    const Rect bounds = this->bounds();
    float placed[3];
    const float values[3] = { a, b, middle };
    for (int i = 0; i < 3; ++i) {
        const float v = values[i];
        if (vertical) {
            placed[i] = absolute ? v : v - 1;
            toggleHighlight(Rect(0, placed[i], bounds.width(), 1));
        } else {
            placed[i] = absolute ? v : v + startX_;
            toggleHighlight(Rect(placed[i], 0, 1, bounds.height()));
        }
    }
    lastlp_ = placed[0];
    lasthp_ = placed[1];
    lastmp_ = placed[2];
}

// Expects the ruler inside a clip widget inside the scroll view, and answers null for any other
// nesting.
TiledScrollView* RulerView::enclosingScrollView() const
{
    QWidget* clip = parentWidget();
    return dynamic_cast<TiledScrollView*>(clip ? clip->parentWidget() : nullptr);
}

// Goes through the scroll view rather than marking this ruler directly; without one it does
// nothing.
void RulerView::updatePosition(float x, float y)
{
    if (TiledScrollView* scrollView = enclosingScrollView()) {
        const auto mark = KNRect::rect(Rect(x, y, 0, 0));
        scrollView->updateRulers(mark.get());
    }
}

// --- Guides -------------------------------------------------------------

void RulerView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    event->accept();
    // The Qt event only triggers the drag. The loop in mouseDown works on the pump's own events,
    // so it starts only if the current one is the matching press.
    Event down = EventPump::shared().currentEvent();
    if (!down.is(EventType::LeftMouseDown))
        return;
    mouseDown(down);
}

// Does not return until the button is released or the pump gives no more events. Without a
// document view nothing starts.
void RulerView::mouseDown(const Event& event)
{
    Object* viewObject = nullptr;
    QWidget* view = documentViewOf(this, &viewObject);
    if (!view)
        return;
    const bool vertical = isVertical();
    const float zoom = usableZoomOf(viewObject);
    auto* client = dynamic_cast<RulerClientRole*>(viewObject);
    const Rect bounds = client ? client->bounds()
                               : Rect(0, 0, float(view->width()) / zoom, float(view->height()) / zoom);
    // The view's own coordinates: page units, y upwards.
    auto toView = [&](const Event& e) {
        const Point p = e.locationIn(view);
        // With bounds 800 high from 0 and zoom 2, pixel y 100 becomes 800 - 100 / 2 = 750; toPixel
        // turns that back into (800 - 750) * 2 = 100.
        return Point(bounds.minX() + p.x / zoom, bounds.maxY() - p.y / zoom);
    };
    auto toPixel = [&](Point p) { return QPointF((p.x - bounds.minX()) * zoom, (bounds.maxY() - p.y) * zoom); };

    auto* overlay = new GuideLineOverlay(view);
    EventPump& pump = EventPump::shared();
    Event e = event;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // NaN is unequal to everything, so the first event draws the line even before the mouse has
    // moved.
    Point last(nan, nan);
    while (e && !e.is(EventType::LeftMouseUp)) {
        const Point p = toView(e);
        overlay->clear();
        if (!(p == last)) {
            updatePosition(p.x, p.y);
            overlay->drawLine(vertical, toPixel(p));
            last = p;
        }
        e = pump.nextEventMatchingMask(LeftMouseUpMask | LeftMouseDraggedMask);
    }
    delete overlay;
    // A loop ended without a release (the application is quitting) drops
    // nothing.
    if (!e)
        return;

    const Point p = toView(e);
    updatePosition(p.x, p.y);
    // Only the coordinate that places the guide is tested, and the edges themselves are excluded.
    // Releasing back over the ruler, outside these bounds, inserts nothing.
    const bool inside = vertical ? (p.x > bounds.minX() && p.x < bounds.maxX())
                                 : (p.y > bounds.minY() && p.y < bounds.maxY());
    if (inside && client)
        client->guideInsertedAtIsVertical(vertical ? p.x : p.y, vertical);
}

// --- Cursors ------------------------------------------------------------

void RulerView::resetCursorRects()
{
    // A hidden or fully covered ruler gives up its cursor; showEvent calls this again once it is
    // shown.
    if (visibleRegion().isEmpty()) {
        Cursor::unsetOnView(this);
        return;
    }
    const Cursor* cursor = isVertical() ? AppKestrin::vertCursor() : AppKestrin::horizCursor();
    if (cursor)
        cursor->setOnView(this);
}

void RulerView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The new size may have changed the direction, and with it the cursor.
    resetCursorRects();
}

void RulerView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    resetCursorRects();
}

} // namespace moldra
