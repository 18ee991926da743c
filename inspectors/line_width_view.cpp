/*
 * Turns mouse positions on a strip into a line width and paints the strip with the chosen width
 * marked. Press and drag set value_ and repaint at once, and the release sends the action. A
 * double click runs the shared modal panel instead and takes its number if the user confirms it.
 */
#include "inspectors/line_width_view.h"

#include "inspectors/line_width_custom.h"
#include "platform/format.h"
#include "platform/window.h"
#include "platform/window_widget.h"

#include <QFontDatabase>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace moldra {

MOLDRA_DEFINE_CLASS(LineWidthView, Responder, 0)

namespace {

// The user's fixed-pitch font at 12 points, shared by every strip. The
// strip's pixels are points, so the size is given in pixels.
const QFont& stripFont()
{
    static const QFont font = [] {
        QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        fixed.setPixelSize(12);
        return fixed;
    }();
    return font;
}

} // namespace

LineWidthView::LineWidthView(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::ClickFocus);
}

LineWidthView::~LineWidthView() = default;

Window* LineWidthView::window() const
{
    return WindowWidget::windowOf(QWidget::window());
}

void LineWidthView::setFloatValue(float value)
{
    value_ = value;
    update();
}

// The position is scaled to the segment count and rounded down: in a strip 100 pixels wide, x = 50
// gives 0.5 * 25 = 12.5, so 12. Points left of the strip end at 0.15 too, and a strip without
// width counts as position 0, which avoids a division by zero.
void LineWidthView::setValue(QPointF point)
{
    const double across = width() > 0 ? point.x() / width() : 0.0;
    value_ = float(std::floor(across * segmentCount()));
    // The first segment is the hairline.
    if (value_ < 0.15f)
        value_ = 0.15f;
}

bool LineWidthView::handleDoubleClick()
{
    LineWidthCustom& custom = LineWidthCustom::shared();
    // Blocks until the panel's run ends. Cancel leaves value_ alone and sends nothing; a confirmed
    // width may be 0, since the 0.15 minimum is applied in setValue alone.
    if (custom.runModalForValue(value_)) {
        value_ = custom.floatValue();
        update();
        sendAction();
    }
    return true;
}

void LineWidthView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    if (Window* model = window(); model && model->firstResponder() != this)
        model->makeFirstResponder(this);
    tracking_ = true;
    setValue(event->position());
    repaint();
}

void LineWidthView::mouseMoveEvent(QMouseEvent* event)
{
    if (!tracking_)
        return;
    setValue(event->position());
    repaint();
}

void LineWidthView::mouseReleaseEvent(QMouseEvent* event)
{
    // Qt reports the second press of a double click as an event of its own, so tracking_ is still
    // false at the release after it and that release sends nothing.
    if (event->button() != Qt::LeftButton || !tracking_)
        return;
    tracking_ = false;
    setValue(event->position());
    update();
    sendAction();
}

void LineWidthView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // The first click of the pair has picked already; the second asks for
    // any width instead.
    handleDoubleClick();
}

void LineWidthView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(170, 170, 170));
    const int count = segmentCount();
    const double segment = step();
    // The strip's centre, counted from the bottom as the segments are.
    const double yPosition = std::floor(height() / 2.0);
    const double y = height() - yPosition;
    // The fraction is dropped: 0.15 marks segment 0 and 7.5 marks segment 7. A width at or beyond
    // the segment count marks none.
    const int picked = int(value_);
    for (int i = 0; i < count; ++i) {
        const QPointF from(i * segment, y);
        const QPointF to((i + 1) * segment, y);
        if (i == picked) {
            QPen highlight(Qt::white);
            // A flat-capped pen as thick as the strip is high fills this segment; it is drawn
            // first so that the black line stays visible on top.
            highlight.setWidthF(height());
            highlight.setCapStyle(Qt::FlatCap);
            painter.setPen(highlight);
            painter.drawLine(from, to);
        }
        QPen line(Qt::black);
        line.setWidthF(i);
        line.setCosmetic(i == 0);
        line.setCapStyle(Qt::FlatCap);
        painter.setPen(line);
        painter.drawLine(from, to);
    }
    painter.setFont(stripFont());
    painter.setPen(Qt::white);
    const int x = width() - (value_ >= 10 ? 39 : 32);
    const int baseline = height() - (int(std::floor((height() - 12) / 2.0)) + 1);
    painter.drawText(QPoint(x, baseline), stringWithFormat("%.2f", value_));
}

} // namespace moldra
