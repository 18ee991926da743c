/*
 * Draws a line at the width held by a slider, which is the only place the width is stored. While
 * the knob moves, the slider's action just repaints; its up action also sends loadValueOf: to the
 * owner. The slider must be set before finalInit, which connects both actions.
 */
#include "inspectors/line_view.h"

#include "framework/slider_dual_acting.h"
#include "inspectors/sunken_well.h"
#include "platform/window_widget.h"

#include <QPainter>

namespace moldra {

MOLDRA_DEFINE_CLASS(LineView, Responder, 0,
    info.addAction("setLineWidth:", actionOf(&LineView::setLineWidth));
    info.addAction("setLineWidthAndDisplay:", actionOf(&LineView::setLineWidthAndDisplay));)

LineView::LineView(QWidget* parent)
    : QWidget(parent)
{
}

LineView::~LineView() = default;

Window* LineView::window() const
{
    // The qualifier matters: a plain window() would call this same method without end.
    return WindowWidget::windowOf(QWidget::window());
}

void LineView::finalInit()
{
    if (!slider_)
        return;
    slider_->setFloatValue(0.15f);
    slider_->setFormatLeftRight(true, 2, 1);
    slider_->setUpTargetAction(this, "setLineWidthAndDisplay:");
    // The preview follows the knob while it moves.
    slider_->setTargetAndAction(this, "setLineWidth:");
    slider_->setContinuous(true);
    slider_->setAltStepWholeDefault(0.1f, false, 0.15f);
    slider_->setMaxAllowHigherMinAllowLower(12, true, 0, false);
    display();
}

void LineView::setMax(float max)
{
    if (slider_)
        slider_->setMaxAllowHigherMinAllowLower(max, true, 0, false);
}

float LineView::lineWidth() const
{
    return slider_ ? slider_->floatValue() : 0.0f;
}

void LineView::resetLineWidth(float width)
{
    // Does not send loadValueOf: itself, so an owner can show a graphic's width here.
    if (slider_)
        slider_->setFloatValue(width);
    update();
}

void LineView::setLineWidth(Object*)
{
    update();
}

void LineView::setLineWidthAndDisplay(Object*)
{
    update();
    // The owner is a plain pointer and must outlive this view or be cleared with setMyTarg.
    if (myTarg_)
        myTarg_->performAction("loadValueOf:", this);
}

void LineView::setUndoTargPositionAutoChange(Object* target, int position, bool autoChange)
{
    myTarg_ = target;
    undoPosition_ = position;
    autoChange_ = autoChange;
    if (slider_)
        slider_->setUndoTargPosition(target, position);
}

void LineView::display()
{
    if (slider_)
        slider_->displayAll();
    update();
}

void LineView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintSunkenWell(*this, painter);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(Qt::black);
    // Without a slider the width is 0, which Qt draws as a line one pixel wide.
    pen.setWidthF(double(lineWidth()));
    // Flat caps end the line exactly 3 units from each side, however thick it is.
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    const double middle = height() / 2.0;
    painter.drawLine(QPointF(3, middle), QPointF(width() - 3, middle));
}

} // namespace moldra
