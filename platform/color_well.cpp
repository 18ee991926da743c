/*
 * Draws a swatch of one colour and turns clicks, drags and drops on it into changes of that colour
 * and of the shared colour panel. The well does not store whether it is active: the panel holds
 * the active well, and isActive compares that pointer with this one. Press, move and release share
 * pressed_, so one press ends either as a drag or as a click that toggles the well. A colour from
 * the panel or from a drop passes through setColor, and then the action is sent.
 */
#include "platform/color_well.h"

#include "platform/color_panel.h"
#include "platform/window_widget.h"

#include "platform/color_drag.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

namespace moldra {

MOLDRA_DEFINE_CLASS(ColorWell, Responder, 0)

ColorWell::ColorWell(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setAcceptDrops(true);
}

ColorWell::~ColorWell()
{
    // The panel holds a plain pointer to its active well, so it must let go before the widget is
    // gone.
    if (isActive())
        ColorPanel::shared().setActiveWell(nullptr);
}

Window* ColorWell::window() const
{
    return WindowWidget::windowOf(QWidget::window());
}

void ColorWell::setColor(const Color& color)
{
    color_ = color;
    update();
}

bool ColorWell::isActive() const
{
    // exists() comes first, so that asking about a well never reaches shared() when there is no
    // panel.
    return ColorPanel::exists() && ColorPanel::shared().activeWell() == this;
}

void ColorWell::activate(bool)
{
    ColorPanel& panel = ColorPanel::shared();
    // The well is made active before the panel gets the colour; the other way round, the panel
    // would take this colour while another well was still the active one.
    panel.setActiveWell(this);
    panel.setColor(color_);
}

void ColorWell::deactivate()
{
    if (isActive())
        ColorPanel::shared().setActiveWell(nullptr);
}

void ColorWell::takeColorFromPanel()
{
    setColor(ColorPanel::shared().color());
    sendAction();
}

void ColorWell::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOptionFrame frame;
    frame.initFrom(this);
    frame.lineWidth = 2;
    frame.state |= QStyle::State_Sunken;
    style()->drawPrimitive(QStyle::PE_Frame, &frame, &painter, this);

    // The active well wears the highlight colour around its swatch.
    QRect swatch = rect().adjusted(3, 3, -3, -3);
    // At the size hint of 44 by 28 the swatch is 38 by 22; the highlight leaves 32 by 16 of it.
    if (isActive()) {
        painter.fillRect(swatch, palette().color(QPalette::Highlight));
        swatch.adjust(3, 3, -3, -3);
    }
    const QColor shown = color_.toQColor();
    if (shown.alpha() < 255) {
        // A checkerboard behind a colour that lets the ground through.
        const int square = 5;
        for (int y = swatch.top(); y <= swatch.bottom(); y += square)
            for (int x = swatch.left(); x <= swatch.right(); x += square) {
                // Squares are counted from the swatch's corner: offset (5, 0) gives 1 + 0, dark;
                // (5, 5) gives 1 + 1, white.
                const bool dark = ((x - swatch.left()) / square + (y - swatch.top()) / square) % 2;
                painter.fillRect(QRect(x, y, square, square).intersected(swatch), dark ? Qt::lightGray : Qt::white);
            }
    }
    painter.fillRect(swatch, shown);
    if (!isEnabled())
        painter.fillRect(swatch, QColor(128, 128, 128, 128));
}

void ColorWell::mousePressEvent(QMouseEvent* event)
{
    pressed_ = event->button() == Qt::LeftButton;
    pressedAt_ = event->position().toPoint();
    if (!pressed_)
        event->ignore();
}

QMimeData* ColorWell::dragData() const
{
    auto* data = new QMimeData;
    writeColorToMimeData(*data, color_);
    return data;
}

void ColorWell::mouseMoveEvent(QMouseEvent* event)
{
    // Small movements of the hand stay part of a click until the distance reaches the desktop's
    // drag threshold.
    if (!pressed_ || !(event->buttons() & Qt::LeftButton)
        || (event->position().toPoint() - pressedAt_).manhattanLength() < QApplication::startDragDistance())
        return;
    // A drag, not a click: the well stays as it was.
    pressed_ = false;
    QPixmap swatch(16, 16);
    swatch.fill(color_.toQColor());
    auto* drag = new QDrag(this);
    drag->setMimeData(dragData());
    drag->setPixmap(swatch);
    drag->setHotSpot(QPoint(8, 8));
    drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
}

bool ColorWell::acceptsDrop(const QDropEvent& event) const
{
    return isEnabled() && event.source() != this && colorFromMimeData(event.mimeData()).has_value();
}

void ColorWell::dragEnterEvent(QDragEnterEvent* event)
{
    dragMoveEvent(event);
}

void ColorWell::dragMoveEvent(QDragMoveEvent* event)
{
    if (!acceptsDrop(*event)) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void ColorWell::dropEvent(QDropEvent* event)
{
    // The data is read again here, since a colour accepted on entering was not kept.
    const std::optional<Color> dropped = acceptsDrop(*event) ? colorFromMimeData(event->mimeData()) : std::nullopt;
    if (!dropped) {
        event->ignore();
        return;
    }
    // The drop always counts as a copy, even when the source offered a move, so the source has no
    // reason to give up its colour.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    setColor(*dropped);
    // Without this the panel would go on showing the old colour of the well it serves.
    if (isActive())
        ColorPanel::shared().setColor(*dropped);
    sendAction();
}

void ColorWell::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !pressed_)
        return;
    pressed_ = false;
    // Letting go outside the well cancels the click.
    if (!rect().contains(event->position().toPoint()))
        return;
    if (isActive()) {
        deactivate();
        return;
    }
    activate(true);
    ColorPanel::shared().orderFront();
}

void deactivateAllWells(QWidget* view)
{
    if (!view)
        return;
    if (auto* well = dynamic_cast<ColorWell*>(view)) {
        well->deactivate();
        return;
    }
    const QList<QWidget*> children = view->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (auto child = children.rbegin(); child != children.rend(); ++child)
        deactivateAllWells(*child);
}

} // namespace moldra
